// The shell's score file on random bytes: the load, the ranking of a random
// current entry (now and then tied with a listed one) with its write-back,
// now and then with one of the score file's calls failing, and the list on
// the screen. Checked against plain models: the position and the list, the
// file's bytes (never shorter, nothing past the list changed), the rows
// and their attributes on the screen, and the header on standard output.
#include <fcntl.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../../common/location.h"
#include "../../common/score.h"
#include "../../runtime/host/faults.h"
#include "../../runtime/host/host.h"
#include "../../shell/shell.h"
#include "fuzz_input.h"
#include "score_scratch.h"
#include "../oracles/rank_rule.h"
#include "score_model.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

const char header[] = "\r\n    Name                           Country       Level       Score\r\n\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scratch::open_once();
    FuzzInput in{data, size};
    const uint8_t flags = in.byte();
    const uint8_t fault_at = in.byte();
    std::string record = in.bytes(65);
    record.resize(65, '\0');
    const std::string file = in.bytes(700);

    // A current entry tied with a listed one: the one where the position
    // search stops for a score drawn from the input (the list may be in any
    // order), or any one; its score, and maybe its medals, level number and
    // name.
    const size_t whole = file.size() / entry_size < 10 ? file.size() / entry_size : 10;
    if ((flags & 1) && whole > 0) {
        size_t k = (flags >> 4) % whole;
        if (flags & 0x80) {
            const int16_t s =
                static_cast<int16_t>(static_cast<uint8_t>(record[44]) | static_cast<uint8_t>(record[45]) << 8);
            k = 0;
            while (k + 1 < whole && entry_score(file.substr(k * entry_size, entry_size)) > s)
                ++k;
        }
        const std::string e = file.substr(k * entry_size, entry_size);
        record[44] = e[56];
        record[45] = e[57];
        if (flags & 2) {
            record[48] = e[54];
            record[52] = e[55];
        }
        if (flags & 4)
            record.replace(12, 30, e.substr(0, 30));
    }

    scratch::fresh_run(file, "FUZZ");
    memcpy(cfg, record.data(), 65);
    convert_current();
    const std::string current(reinterpret_cast<const char*>(&score[0]), entry_size);

    // Now and then one call fails: 1 open, 2 read, 3 seek, 4 write, 5 close.
    host::clear_faults();
    const uint8_t which = (flags & 8) ? static_cast<uint8_t>(1 + fault_at % 5) : 0;
    const host::fault kind = (fault_at & 0x80) ? host::fault::short_count : host::fault::fail;
    if (which != 0)
        host::inject_fault(which, kind);

    scratch::reset_out();
    host::set_handle_is_device(1, false);
    jmp_buf here;
    if (setjmp(here) != 0) {
        // Only a failed open ends the run: code 3, the file as it was.
        host::exit_jump = nullptr;
        FUZZ_CHECK(which == 1);
        FUZZ_CHECK(scratch::captured() == "\r\n\r\nFUZZ: Error opening/creating file KRT.SCO scores file.\r\n");
        FUZZ_CHECK(scratch::read_scores_file() == file);
        return 0;
    }
    host::exit_jump = &here;

    get_topten();
    // What the load saw: nothing after a failed read, half after a short one.
    size_t seen = file.size() < 580 ? file.size() : 580;
    if (which == 2)
        seen = kind == host::fault::fail ? 0 : seen / 2;
    const size_t count = seen / entry_size;
    FUZZ_CHECK(num_scores == static_cast<int16_t>(count));
    std::vector<std::string> list;
    for (size_t k = 0; k < count; ++k) {
        list.push_back(file.substr(k * entry_size, entry_size));
        FUZZ_CHECK(memcmp(&score[1 + k], list.back().data(), entry_size) == 0);
    }
    for (size_t k = 1 + count; k < 12; ++k)
        FUZZ_CHECK(std::string(reinterpret_cast<const char*>(&score[k]), entry_size) == std::string(entry_size, '\0'));

    int16_t position = 0;
    std::string expected_file = file;
    if (score[0].score > 0) {
        const int expected_position = rank_rule::rank(list, current);
        position = add_current();
        FUZZ_CHECK(position == expected_position);
        FUZZ_CHECK(num_scores == static_cast<int16_t>(list.size()));
        std::string image;
        for (size_t k = 0; k < list.size(); ++k) {
            FUZZ_CHECK(memcmp(&score[1 + k], list[k].data(), entry_size) == 0);
            image += list[k];
        }
        // The write-back goes over the start, is cut short or lost when the
        // write fails, is not made after a failed seek, and never shortens
        // the file. Every one of those failures, and a failed close, is told.
        const bool seek_failed = which == 3 && kind == host::fault::fail;
        if (seek_failed)
            image.clear();
        if (which == 4)
            image = kind == host::fault::fail ? "" : image.substr(0, image.size() / 2);
        expected_file.replace(0, image.size() < expected_file.size() ? image.size() : expected_file.size(), image);
        FUZZ_CHECK(score_write_failed == (seek_failed || which == 4 || (which == 5 && kind == host::fault::fail)));
        if (which == 5 && kind == host::fault::fail)
            close(shandle); // the failed close left it open
    } else {
        close(shandle);
    }
    host::exit_jump = nullptr;
    host::clear_faults();
    const std::string after = scratch::read_scores_file();
    FUZZ_CHECK(after.size() >= file.size());
    FUZZ_CHECK(after == expected_file);

    // Both programs' row, byte for byte.
    for (int16_t i = 1; i <= num_scores; ++i) {
        static std::string row;
        row.clear();
        print_score_row([](char c) { row.push_back(c); }, i, score[i], "\r\n");
        FUZZ_CHECK(row == row_text(i, list[static_cast<size_t>(i - 1)]) + "\r\n");
    }

    // The list on the screen, started on a blank screen in light grey.
    host::clear_screen(0x07);
    host::mode = 3;
    scratch::reset_out();
    con_init();
    show_topten(position);
    ScreenModel screen;
    if (!list.empty()) {
        if (position == 1)
            screen.put("\r\nNew Top Score!!\r\n", 0x0F);
        for (size_t k = 0; k < list.size(); ++k)
            screen.put(row_text(static_cast<int>(k + 1), list[k]) + "\r\n",
                       static_cast<int>(k + 1) == position ? 0x0F : 0x07);
    }
    FUZZ_CHECK(std::vector<uint16_t>(host::screen, host::screen + 25 * 80) == screen.cells);
    FUZZ_CHECK(host::cursor_row == screen.row && host::cursor_col == screen.col);
    FUZZ_CHECK(scratch::captured() == (list.empty() ? std::string() : std::string(header) + "\r\n"));
    return 0;
}
