// The fault plan and the call trace behind the host file services.
#include "faults.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace host {

namespace {

// Indexed by the value of file_op, so the order must follow that enum; its remove is written to
// the trace as "delete".
const char* const op_names[] = {"open_rw", "open_ro", "read", "write", "rewind", "close", "delete", "size"};

// Plain arrays: a whole program's output is written out after static
// destructors have run, and it passes through here.
struct planned_fault {
    uint32_t call;
    fault kind;
};
planned_fault plan[64];
uint16_t planned;
// The path each descriptor below 256 was last opened under, cut to 127 characters. A close does
// not clear it; the next successful open with that number overwrites it.
char handle_names[256][128];
uint32_t calls;
bool environment_read;

void add(uint32_t call, fault kind)
{
    // Faults beyond the 64 places are dropped silently.
    if (planned < sizeof plan / sizeof plan[0])
        plan[planned++] = planned_fault{call, kind};
}

// KRT_FAULT=N:KIND[,N:KIND...], read once, before the first call.
void read_environment()
{
    if (environment_read)
        return;
    environment_read = true;
    const char* plan_text = getenv("KRT_FAULT");
    while (plan_text != nullptr && *plan_text != '\0') {
        char* end;
        const unsigned long n = strtoul(plan_text, &end, 10);
        // An entry without a number or its colon ends the parsing; the entries before it stay
        // planned.
        if (end == plan_text || *end != ':')
            break;
        // With "3:fail,7:short", end stands on the first colon, so call 3 is planned to fail, and
        // the comma found from there leads to "7:short". An unknown kind plans nothing, but the
        // entries after it are still read.
        if (strncmp(end + 1, "fail", 4) == 0)
            add(static_cast<uint32_t>(n), fault::fail);
        else if (strncmp(end + 1, "short", 5) == 0)
            add(static_cast<uint32_t>(n), fault::short_count);
        const char* comma = strchr(end, ',');
        plan_text = comma != nullptr ? comma + 1 : nullptr;
    }
}

} // namespace

void inject_fault(uint32_t call, fault kind)
{
    // Marked as read, so that KRT_FAULT cannot add to a plan made in code.
    environment_read = true;
    add(call, kind);
}

void clear_faults()
{
    environment_read = true;
    planned = 0;
    calls = 0;
}

uint32_t file_calls() { return calls; }

fault begin_call(file_op)
{
    read_environment();
    // Counted before the comparison, so the first call is number 1. All operations share this one
    // count, and of two faults for the same call the one planned first wins.
    ++calls;
    for (uint16_t i = 0; i < planned; ++i)
        if (plan[i].call == calls)
            return plan[i].kind;
    return fault::none;
}

namespace {

FILE* open_trace()
{
    const char* trace = getenv("KRT_TRACE");
    return trace == nullptr || *trace == '\0' ? nullptr : fopen(trace, "a");
}

} // namespace

void trace_step(const char* step)
{
    FILE* f = open_trace();
    if (f == nullptr)
        return;
    fprintf(f, "%u ctrl_c %s\n", calls, step);
    fclose(f);
}

void end_call(file_op op, const char* target, int16_t handle, uint16_t asked, int32_t result)
{
    const bool opens = op == file_op::open_rw || op == file_op::open_ro;
    // Remembered at the open, because later calls on the handle pass no path.
    if (opens && result >= 0 && result < 256)
        snprintf(handle_names[result], sizeof handle_names[result], "%s", target);
    FILE* f = open_trace();
    if (f == nullptr)
        return;
    const char* name = target;
    char unknown[32];
    if (name == nullptr) {
        if (handle == 0)
            name = "<stdin>";
        else if (handle == 1)
            name = "<stdout>";
        else if (handle > 0 && handle < 256 && handle_names[handle][0] != '\0')
            name = handle_names[handle];
        else
            name = (snprintf(unknown, sizeof unknown, "<handle %d>", handle), unknown);
    }
    fprintf(f, "%u %s %u %d %s\n", calls, op_names[static_cast<int>(op)], asked, static_cast<int>(result), name);
    fclose(f);
}

} // namespace host
