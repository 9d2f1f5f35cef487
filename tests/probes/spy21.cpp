// SPY21: stays resident on INT 21h, to see and to stage what no program run
// at the prompt can:
// - At each call that starts or ends a program (AH=4Bh, 4Ch, 31h) it notes
//   the caller's code segment (the PSP, for programs built like ours) and the
//   critical-error vector (INT 24h) in force: what a program keeps there
//   while it runs. The calls of the shell at the prompt (its own parent)
//   are not noted.
// - Told to, it makes a drive fail as a write-protected floppy does on a real
//   DOS, which neither DOSBox does: it calls the critical-error handler in
//   force as DOS would (INT 24h: AH=3Fh, a write to the data area with
//   Fail, Retry and Ignore allowed; AL the drive; DI=0, write-protected)
//   and acts on the answer: Fail fails the call (carry, AX=53h), Ignore
//   carries on as if it had gone well, Retry asks again, Abort ends the
//   program. It notes each such call and the answer.
// Commands:
//   SPY21                     installs it (once a session)
//   SPY21 fail D: write       from now on writes to files on D: fail, and
//                             creating and deleting files there
//   SPY21 fail D: close       writes go through; closing a file written on
//                             D: fails (after the close), as when DOS writes
//                             its buffers out at the close
//   SPY21 fail off            no more failures
//   SPY21 canonical fail      from now on INT 21h AH=60h answers nothing:
//                             carry set, AX=0001h (an unknown function)
//   SPY21 canonical keep      AH=60h comes back at once with carry clear
//                             and nothing written, as from a redirector
//                             that takes the call and does not pass it on
//   SPY21 canonical off       AH=60h goes to DOS again
//   SPY21 break close         once a program run by a program run from the
//                             prompt has ended (a game run by the shell),
//                             puts Ctrl-C into the BIOS keyboard buffer at
//                             the first close of a handle written since,
//                             before DOS takes the close: with BREAK ON,
//                             DOS then acts on it at that call
//   SPY21 break seek          the same at the first seek (AH=42h)
//   SPY21 break off           no Ctrl-C
//   SPY21 after serial        once a game run by the shell has ended (as
//                             for break), AH=69h (the volume serial number)
//                             fails (carry, AX=0001h),
//                             as under a resident program that does not
//                             pass it on
//   SPY21 after reset         the same for AH=0Dh: it comes back at once,
//                             DOS writing out and forgetting nothing
//   SPY21 after off           both go to DOS again
//   SPY21 short reads         from now on a read from a file (AH=3Fh, two
//                             bytes or more) by a program other than the
//                             shell at the prompt moves half the bytes
//                             asked for, carry clear, as from a disk that
//                             gives part of a sector and no error
//   SPY21 short off           reads go to DOS as they come
//   SPY21 exec fail N         the next EXEC (AX=4B00h) by a program other
//                             than the shell at the prompt fails at once:
//                             carry set, AX=N (decimal, 1 to 65535), as
//                             from a DOS that refuses the program; the
//                             calls after it go to DOS again
//   SPY21 exec off            no EXEC fails
//   SPY21 dump FILE           writes what it noted since the last dump to
//                             FILE, a line each: "call AH=xx AL=yy CS=SSSS
//                             24=SSSS:OOOO", or "error" (AH the call that
//                             failed, AL the answer) instead of "call", or
//                             "break" (the call Ctrl-C was put in before)
//                             or "short" (a read cut short)
// The resident part is found through vector 66h, a user vector.
#include "../../bench/programs/extras.h"
#include "../../runtime/rt.h"
#include "../../bench/programs/probe.h"

extern "C" const char program_name[] = "SPY21";

namespace {

constexpr uint8_t table_vector = 0x66;
constexpr uint16_t most_notes = 96;
constexpr uint8_t no_drive = 0xFF;
constexpr uint16_t fail_on_int24 = 0x53;
enum canonical_mode : uint8_t { canonical_dos, canonical_fail, canonical_keep };
enum break_mode : uint8_t { break_none, break_at_close, break_at_seek };
enum after_mode : uint8_t { after_none, after_no_serial, after_no_reset };

} // namespace

extern "C" {
// What the resident part keeps, CS-relative, found by table_vector.
struct spy_note {
    uint16_t ax;  // the call's AH, and AL: its own, or the handler's answer
    uint16_t cs;  // the caller's code segment
    uint16_t off; // the INT 24h vector then
    uint16_t seg;
    uint16_t error; // a note_kind
};
enum note_kind : uint16_t { note_call, note_error, note_break, note_short };
struct spy_state {
    char magic[4];
    uint8_t fail_drive; // 0 = A:, no_drive for none
    uint8_t fail_close; // 1: closes fail, 0: writes fail
    uint16_t count;
    spy_note notes[most_notes];
    uint8_t written[256];       // handles written on the failing drive since opened
    uint8_t canonical;          // a canonical_mode
    uint8_t break_at;           // a break_mode
    uint8_t break_armed;        // 1 once the program watched for has ended
    uint8_t break_written[256]; // handles written since then
    uint8_t after;              // an after_mode
    uint8_t after_armed;        // 1 once the program watched for has ended
    uint8_t short_reads;        // 1: reads from files move half the bytes
    uint16_t exec_error;        // the next EXEC fails with it; 0: none
};
spy_state spy_table = {{'S', 'P', 'Y', '2'}, no_drive, 0,  0,          {}, {}, canonical_dos,
                       break_none,           0,        {}, after_none, 0,  0,  0};

// The caller's registers as it made the call; spy_handle may change them
// for the answer (flags bit 0: carry).
struct spy_registers {
    uint16_t ax, bx, cx, dx, si, di, bp, ds, es, flags;
};
spy_registers spy_regs;
uint16_t spy_caller_ss, spy_caller_sp, spy_caller_cs;
uint16_t spy_next[2];
uint8_t spy_busy;
uint16_t spy_result;
alignas(16) uint8_t spy_stack[1024];
// Decides what becomes of a watched call: 0 pass it on to DOS as it came,
// 1 return to the caller with spy_regs.
uint16_t spy_handle();
void spy_hook();
}

// INT 21h. Calls made while spy_handle runs (its own) go straight to DOS.
// A watched call is handed to spy_handle on a stack of our own, with DS, ES
// and SS our segment, as the compiled code expects.
asm(".pushsection .text.spy_hook, \"ax\"\n"
    "spy_hook:\n"
    "    cmpb    $0, %cs:spy_busy\n"
    "    jne     9f\n"
    "    cmpb    $0x4B, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x4C, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x31, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x40, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x3E, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x3C, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x41, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x60, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x42, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x0D, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x69, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x3F, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x5B, %ah\n"
    "    jne     9f\n"
    "1:  movb    $1, %cs:spy_busy\n"
    "    movw    %ax, %cs:spy_regs\n"
    "    movw    %bx, %cs:spy_regs+2\n"
    "    movw    %cx, %cs:spy_regs+4\n"
    "    movw    %dx, %cs:spy_regs+6\n"
    "    movw    %si, %cs:spy_regs+8\n"
    "    movw    %di, %cs:spy_regs+10\n"
    "    movw    %bp, %cs:spy_regs+12\n"
    "    movw    %ds, %cs:spy_regs+14\n"
    "    movw    %es, %cs:spy_regs+16\n"
    "    movw    %sp, %bp\n"
    "    movw    2(%bp), %ax\n"
    "    movw    %ax, %cs:spy_caller_cs\n"
    "    movw    4(%bp), %ax\n"
    "    movw    %ax, %cs:spy_regs+18\n"
    "    movw    %ss, %cs:spy_caller_ss\n"
    "    movw    %sp, %cs:spy_caller_sp\n"
    "    movw    %cs, %ax\n"
    "    movw    %ax, %ds\n"
    "    movw    %ax, %es\n"
    "    cli\n"
    "    movw    %ax, %ss\n"
    "    movl    $spy_stack+1024, %esp\n"
    "    sti\n"
    "    calll   spy_handle\n"
    "    cli\n"
    "    movw    %cs:spy_caller_ss, %ss\n"
    "    movw    %cs:spy_caller_sp, %sp\n"
    "    sti\n"
    "    movw    %ax, %cs:spy_result\n"
    "    movw    %cs:spy_regs+2, %bx\n"
    "    movw    %cs:spy_regs+4, %cx\n"
    "    movw    %cs:spy_regs+6, %dx\n"
    "    movw    %cs:spy_regs+8, %si\n"
    "    movw    %cs:spy_regs+10, %di\n"
    "    movw    %cs:spy_regs+12, %bp\n"
    "    movw    %cs:spy_regs+14, %ds\n"
    "    movw    %cs:spy_regs+16, %es\n"
    "    movw    %cs:spy_regs, %ax\n"
    "    movb    $0, %cs:spy_busy\n"
    "    cmpw    $0, %cs:spy_result\n"
    "    je      9f\n"
    // Answer the caller: its flags in the frame get our carry.
    "    pushw   %bp\n"
    "    movw    %sp, %bp\n"
    "    andw    $0xFFFE, 6(%bp)\n"
    "    testb   $1, %cs:spy_regs+18\n"
    "    jz      2f\n"
    "    orw     $1, 6(%bp)\n"
    "2:  popw    %bp\n"
    "    iretw\n"
    "9:  ljmpw   *%cs:spy_next\n"
    ".popsection");

extern "C" char __memory_top[];

namespace {

// INT 21h from spy_handle, which goes straight to DOS: AX, BX, CX, DX in,
// AX and DX out; carry as the result.
bool dos_call(uint16_t& ax, uint16_t bx, uint16_t cx, uint16_t& dx)
{
    bool carry;
    asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory");
    return !carry;
}

// The drive (0 = A:) of an open handle, or no_drive for a device.
uint8_t handle_drive(uint16_t handle)
{
    uint16_t ax = 0x4400;
    uint16_t dx = 0;
    if (!dos_call(ax, handle, 0, dx) || (dx & 0x80) != 0)
        return no_drive;
    return static_cast<uint8_t>(dx & 0x3F);
}

// The drive a path in the caller's memory (DS:DX) names.
uint8_t path_drive(uint16_t seg, uint16_t off)
{
    const uint8_t c = far_byte(far_ptr{off, seg});
    if (c != 0 && far_byte(far_ptr{static_cast<uint16_t>(off + 1), seg}) == ':')
        return static_cast<uint8_t>((c | 0x20) - 'a');
    uint16_t ax = 0x1900;
    uint16_t dx = 0;
    dos_call(ax, 0, 0, dx);
    return static_cast<uint8_t>(ax);
}

// What DOS would pass as the device header: a block device's, empty.
uint8_t device_header[18];

uint8_t raise_critical_error(uint8_t drive)
{
    uint16_t ax = static_cast<uint16_t>(0x3F00 | drive);
    asm volatile("push %%ebp\n\t"
                 "mov %%ds, %%bp\n\t"
                 "int $0x24\n\t"
                 "pop %%ebp"
                 : "+a"(ax)
                 : "D"(0), "S"(near_offset(device_header))
                 : "ebx", "ecx", "edx", "memory");
    return static_cast<uint8_t>(ax);
}

// A note like the one before it (a game writing its file a byte at a time)
// is not made again.
void note(uint16_t ax, uint16_t kind)
{
    spy_state& t = spy_table;
    const far_ptr v = get_vector(0x24);
    const spy_note n{ax, spy_caller_cs, v.off, v.seg, kind};
    if (t.count > 0) {
        const spy_note& last = t.notes[t.count - 1];
        if (last.ax == n.ax && last.cs == n.cs && last.off == n.off && last.seg == n.seg && last.error == n.error)
            return;
    }
    if (t.count < most_notes)
        t.notes[t.count++] = n;
}

// Passes the caller's call on to DOS as it stands in spy_regs, for a close
// that must happen before it is reported as failed.
void pass_on()
{
    uint16_t ax = spy_regs.ax;
    uint16_t dx = spy_regs.dx;
    dos_call(ax, spy_regs.bx, spy_regs.cx, dx);
}

void end_caller()
{
    uint16_t ax = 0x4C00;
    uint16_t dx = 0;
    spy_busy = 0;
    dos_call(ax, 0, 0, dx);
}

// The parent of the program whose PSP is psp (PSP offset 16h). The shell at
// the prompt is its own parent.
uint16_t parent_of(uint16_t psp) { return far_word(far_ptr{0x16, psp}); }

// The PSP of the program that made the call (INT 21h AH=62h: BX).
uint16_t current_psp()
{
    uint16_t psp;
    asm volatile("int $0x21" : "=b"(psp) : "a"(0x6200) : "memory");
    return psp;
}

// Ctrl-C into the keyboard at the call the table waits for, once.
void stage_break(uint8_t ah)
{
    spy_state& t = spy_table;
    const uint8_t handle = static_cast<uint8_t>(spy_regs.bx);
    bool now = false;
    if (ah == 0x40 && spy_regs.cx > 0)
        t.break_written[handle] = 1;
    if (ah == 0x3E) {
        now = t.break_at == break_at_close && t.break_written[handle] != 0;
        t.break_written[handle] = 0;
    }
    if (ah == 0x42)
        now = t.break_at == break_at_seek;
    if (now) {
        stuff_key(0x2E, 0x03);
        note(spy_regs.ax, note_break);
        t.break_at = break_none;
        t.break_armed = 0;
    }
}

} // namespace

extern "C" uint16_t spy_handle()
{
    spy_state& t = spy_table;
    const uint8_t ah = static_cast<uint8_t>(spy_regs.ax >> 8);
    if (ah == 0x4B || ah == 0x4C || ah == 0x31) {
        // The shell's own calls are none of a program's business.
        const uint16_t psp = current_psp();
        const uint16_t parent = parent_of(psp);
        if (parent != psp) {
            note(spy_regs.ax, note_call);
            if (spy_regs.ax == 0x4B00 && t.exec_error != 0) {
                spy_regs.ax = t.exec_error;
                spy_regs.flags |= 1;
                t.exec_error = 0;
                return 1;
            }
        }
        // A program run by another program (a game run by the shell) ends.
        if (ah != 0x4B && t.break_at != break_none && parent != parent_of(parent))
            t.break_armed = 1;
        if (ah != 0x4B && t.after != after_none && parent != parent_of(parent))
            t.after_armed = 1;
        return 0;
    }
    if (ah == 0x3F) {
        if (t.short_reads && spy_regs.cx >= 2 && parent_of(current_psp()) != current_psp()
            && handle_drive(spy_regs.bx) != no_drive) {
            spy_regs.cx /= 2;
            note(spy_regs.ax, note_short);
        }
        return 0;
    }
    if (t.after_armed && ah == 0x69 && t.after == after_no_serial) {
        spy_regs.ax = 0x0001;
        spy_regs.flags |= 1;
        return 1;
    }
    if (t.after_armed && ah == 0x0D && t.after == after_no_reset)
        return 1;
    if (ah == 0x60) {
        if (t.canonical == canonical_dos)
            return 0;
        if (t.canonical == canonical_fail) {
            spy_regs.ax = 0x0001;
            spy_regs.flags |= 1;
        } else {
            spy_regs.flags &= 0xFFFE;
        }
        return 1;
    }
    if (t.break_armed)
        stage_break(ah);
    if (t.fail_drive == no_drive)
        return 0;
    bool staged = false;
    if (ah == 0x40 && spy_regs.cx > 0 && handle_drive(spy_regs.bx) == t.fail_drive) {
        if (t.fail_close)
            t.written[spy_regs.bx & 0xFF] = 1;
        else
            staged = true;
    } else if (ah == 0x3E && t.fail_close) {
        staged = t.written[spy_regs.bx & 0xFF] != 0;
        t.written[spy_regs.bx & 0xFF] = 0;
    } else if ((ah == 0x3C || ah == 0x41 || ah == 0x5B) && !t.fail_close) {
        staged = path_drive(spy_regs.ds, spy_regs.dx) == t.fail_drive;
    }
    if (!staged)
        return 0;
    if (ah == 0x3E)
        pass_on();
    uint8_t answer = 1;
    for (uint16_t tries = 0; answer == 1 && tries < 16; ++tries)
        answer = raise_critical_error(t.fail_drive);
    note(static_cast<uint16_t>(ah << 8 | answer), note_error);
    if (answer == 2)
        end_caller();
    if (answer == 0) {
        // Ignore: as if it had gone well; a write claims every byte.
        if (ah == 0x40)
            spy_regs.ax = spy_regs.cx;
        else if (ah != 0x3E)
            return 0;
        spy_regs.flags &= 0xFFFE;
        return 1;
    }
    spy_regs.ax = fail_on_int24;
    spy_regs.flags |= 1;
    return 1;
}

namespace {

// AH=25h: vector AL = DS:DX.
void set_vector(uint8_t n, uint16_t seg, uint16_t off)
{
    uint16_t ax = static_cast<uint16_t>(0x2500 | n);
    asm volatile("pushw %%ds\n\t"
                 "mov %w1, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "+a"(ax)
                 : "r"(seg), "d"(off)
                 : "memory");
}

// The resident copy's table, or a null segment when there is none.
far_ptr resident_table()
{
    const far_ptr t = get_vector(table_vector);
    for (uint16_t i = 0; i < 4; ++i)
        if (far_byte(far_ptr{static_cast<uint16_t>(t.off + i), t.seg}) != static_cast<uint8_t>(spy_table.magic[i]))
            return far_ptr{0, 0};
    return t;
}

uint16_t field(far_ptr t, uint16_t offset) { return far_word(far_ptr{static_cast<uint16_t>(t.off + offset), t.seg}); }

int dump(far_ptr t, const char* name)
{
    if (!report_open(name))
        return 2;
    const uint16_t count = field(t, __builtin_offsetof(spy_state, count));
    for (uint16_t i = 0; i < count && i < most_notes; ++i) {
        const uint16_t at = static_cast<uint16_t>(__builtin_offsetof(spy_state, notes) + i * sizeof(spy_note));
        const uint16_t ax = field(t, at);
        static const char* const kinds[] = {"call AH=", "error AH=", "break AH=", "short AH="};
        format_to(report, kinds[field(t, at + 8) % 4]);
        hex_byte(report, static_cast<uint8_t>(ax >> 8));
        format_to(report, " AL=");
        hex_byte(report, static_cast<uint8_t>(ax));
        format_to(report, " CS=");
        hex_word(report, field(t, at + 2));
        format_to(report, " 24=");
        hex_vector(report, far_ptr{field(t, at + 4), field(t, at + 6)});
        format_to(report, "\r\n");
    }
    report_close();
    far_poke(far_ptr{static_cast<uint16_t>(t.off + __builtin_offsetof(spy_state, count)), t.seg}, 0);
    far_poke(far_ptr{static_cast<uint16_t>(t.off + __builtin_offsetof(spy_state, count) + 1), t.seg}, 0);
    return 0;
}

// The modes set by a command word and one of its words: the byte at field
// in the resident table takes the word's index; where armed is no_field,
// no byte is disarmed with it.
constexpr uint16_t no_field = 0xFFFF;
struct mode_command {
    const char* command;
    uint16_t field;
    uint16_t armed;
    const char* words[3];
};

constexpr mode_command mode_commands[] = {
    {"canonical", __builtin_offsetof(spy_state, canonical), no_field, {"off", "fail", "keep"}},
    {"break",
     __builtin_offsetof(spy_state, break_at),
     __builtin_offsetof(spy_state, break_armed),
     {"off", "close", "seek"}},
    {"short", __builtin_offsetof(spy_state, short_reads), no_field, {"off", "reads", nullptr}},
    {"after",
     __builtin_offsetof(spy_state, after),
     __builtin_offsetof(spy_state, after_armed),
     {"off", "serial", "reset"}},
};

// SPY21 command word: sets that mode; 0, or 1 for no such command or word.
int set_mode(far_ptr t, const char* command, const char* word)
{
    for (const mode_command& m : mode_commands) {
        if (!text_equal(command, m.command))
            continue;
        for (uint8_t i = 0; i < 3 && m.words[i] != nullptr; ++i) {
            if (text_equal(word, m.words[i])) {
                if (m.armed != no_field)
                    far_poke(far_ptr{static_cast<uint16_t>(t.off + m.armed), t.seg}, 0);
                far_poke(far_ptr{static_cast<uint16_t>(t.off + m.field), t.seg}, i);
                return 0;
            }
        }
        return 1;
    }
    return 1;
}

int set_failure(far_ptr t, int argc, char** argv)
{
    const far_ptr drive{static_cast<uint16_t>(t.off + __builtin_offsetof(spy_state, fail_drive)), t.seg};
    const far_ptr close{static_cast<uint16_t>(t.off + __builtin_offsetof(spy_state, fail_close)), t.seg};
    if (text_equal(argv[2], "off")) {
        far_poke(drive, no_drive);
        return 0;
    }
    if (argc < 4 || argv[2][0] == '\0' || argv[2][1] != ':')
        return 1;
    far_poke(close, text_equal(argv[3], "close") ? 1 : 0);
    far_poke(drive, static_cast<uint8_t>((argv[2][0] | 0x20) - 'a'));
    return 0;
}

// SPY21 exec fail N: the resident table's exec_error set to N; exec off
// clears it.
int set_exec_failure(far_ptr t, int argc, char** argv)
{
    uint16_t n = 0;
    if (argc >= 4 && text_equal(argv[2], "fail")) {
        const char* s = argv[3];
        if (*s == '\0')
            return 1;
        for (; *s != '\0'; ++s) {
            if (*s < '0' || *s > '9')
                return 1;
            n = static_cast<uint16_t>(n * 10 + (*s - '0'));
        }
        if (n == 0)
            return 1;
    } else if (!text_equal(argv[2], "off")) {
        return 1;
    }
    const uint16_t at = static_cast<uint16_t>(t.off + __builtin_offsetof(spy_state, exec_error));
    far_poke(far_ptr{at, t.seg}, static_cast<uint8_t>(n));
    far_poke(far_ptr{static_cast<uint16_t>(at + 1), t.seg}, static_cast<uint8_t>(n >> 8));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const far_ptr t = resident_table();
    if (argc >= 2) {
        if (t.seg == 0)
            return 3;
        if (argc >= 3 && text_equal(argv[1], "dump"))
            return dump(t, argv[2]);
        if (argc >= 3 && text_equal(argv[1], "fail"))
            return set_failure(t, argc, argv);
        if (argc >= 3 && text_equal(argv[1], "exec"))
            return set_exec_failure(t, argc, argv);
        if (argc >= 3)
            return set_mode(t, argv[1], argv[2]);
        return 1;
    }
    if (t.seg != 0)
        return 0;
    const far_ptr dos = get_vector(0x21);
    spy_next[0] = dos.off;
    spy_next[1] = dos.seg;
    uint16_t cs;
    asm("mov %%cs, %w0" : "=r"(cs));
    set_vector(table_vector, cs, near_offset(&spy_table));
    set_vector(0x21, cs, near_offset(reinterpret_cast<const void*>(&spy_hook)));
    // AH=31h: stay, keeping code, data and stack (the segment base is the PSP).
    const uint16_t keep = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(__memory_top) + 15) >> 4);
    asm volatile("int $0x21" : : "a"(0x3100), "d"(keep) : "memory");
    return 0;
}
