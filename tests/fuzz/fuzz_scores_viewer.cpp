// The viewer on random score-file bytes: the read-only load (now and then
// with its read failing or cut short) and the whole list on standard output,
// redirected (buffered) or to a console (unbuffered), checked against a
// plain model: title line, header, one row per whole entry, every "\n" as
// CR LF, or the no-scores message; the file is never changed.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "../../common/location.h"
#include "../../common/score.h"
#include "../../runtime/host/faults.h"
#include "../../runtime/host/host.h"
#include "../../viewer/viewer.h"
#include "fuzz_input.h"
#include "score_scratch.h"
#include "score_model.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

std::string crlf(const std::string& s)
{
    std::string out;
    for (const char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scratch::open_once();
    FuzzInput in{data, size};
    const uint8_t flags = in.byte();
    const std::string file = in.bytes(700);
    scratch::fresh_run(file, "KRTTOP");
    scratch::reset_out();
    host::set_handle_is_device(1, flags & 1);

    // Now and then the read fails (call 2), outright or short.
    host::clear_faults();
    if (flags & 2)
        host::inject_fault(2, (flags & 4) ? host::fault::short_count : host::fault::fail);
    get_topten();
    host::clear_faults();
    size_t seen = file.size() < 580 ? file.size() : 580;
    if (flags & 2)
        seen = (flags & 4) ? seen / 2 : 0;
    const size_t count = seen / entry_size;
    FUZZ_CHECK(num_scores == static_cast<int16_t>(count));
    show_topten();
    const std::string out = scratch::captured();
    close(shandle);
    std::string expected;
    if (count == 0) {
        expected = "\nKRTTOP: No Scores found.\n";
    } else {
        // The title's words are free; it is one line naming the Top Ten.
        const size_t title_end = out.find("\r\n\r\n", 4);
        FUZZ_CHECK(out.compare(0, 4, "\r\n\t\t") == 0 && title_end != std::string::npos);
        const std::string title = out.substr(4, title_end - 4);
        FUZZ_CHECK(title.find("Top Ten") != std::string::npos && title.find('\n') == std::string::npos);
        expected = "\n\t\t" + title + "\n\n    Name                           Country       Level       Score\n\n";
        for (size_t k = 0; k < count; ++k)
            expected += row_text(static_cast<int>(k + 1), file.substr(k * entry_size, entry_size)) + "\n";
        expected += "\n";
    }
    FUZZ_CHECK(out == crlf(expected));
    // The viewer never changes the file.
    FUZZ_CHECK(scratch::read_scores_file() == file);
    return 0;
}
