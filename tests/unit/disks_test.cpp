// The disks of a run's files after the game: a disk swapped while it ran is
// asked back before anything is read or written, or the run keeps nothing.
#include <gtest/gtest.h>

#include <string>

#include "../../common/location.h"
#include "../../runtime/host/host.h"
#include "../../shell/shell.h"
#include "host_fixture.h"

namespace {

constexpr uint8_t A = 1, B = 2, C = 3, D = 4;

struct Disks : ::testing::Test {
    void SetUp() override
    {
        strcpy(filename, "KRTRUN");
        strcpy(score_file, "C:\\GAMES\\krt.sco");
        cfg_file[0] = '\0';
    }
    void TearDown() override
    {
        for (uint8_t drive = 1; drive <= 26; ++drive)
            host::set_removable(drive, false);
    }
    // Makes drive removable with these disks in it, one a read.
    static void disks(uint8_t drive, std::initializer_list<const char*> ids)
    {
        host::set_removable(drive, true);
        for (const char* id : ids)
            host::queue_disk(drive, id);
    }
};

std::string prompt(char letter)
{
    return std::string("\r\nPut back the disk that was in drive ") + letter + ": and press a key (Esc: keep nothing): ";
}

TEST_F(Disks, SameDisksAskNothing)
{
    disks(A, {"FIRST"});
    strcpy(score_file, "A:\\krt.sco");
    note_disks("A:\\", "krt.exe");
    StdinFeed in("");
    StdoutCapture out;
    EXPECT_EQ(run_to_exit(disks_back), -1);
    EXPECT_EQ(out.text(), "");
}

TEST_F(Disks, FixedDrivesAreNotRead)
{
    strcpy(cfg_file, "D:ANNA");
    const uint32_t reads = host::disk_reads;
    note_disks("C:\\GAMES", "krt.exe");
    StdoutCapture out;
    EXPECT_EQ(run_to_exit(disks_back), -1);
    EXPECT_EQ(host::disk_reads, reads);
    EXPECT_EQ(out.text(), "");
}

TEST_F(Disks, SwappedDiskIsAskedBackUntilItIsThere)
{
    // Noted as FIRST; after the game the second disk twice, then the first.
    disks(B, {"FIRST", "SECOND", "SECOND", "FIRST"});
    strcpy(score_file, "B:\\krt.sco");
    note_disks("B:\\", "krt.exe");
    StdinFeed in("xy");
    StdoutCapture out;
    host::ctrl_c_steps.clear();
    EXPECT_EQ(run_to_exit(disks_back), -1);
    EXPECT_EQ(out.text(), prompt('B') + "\r\n" + prompt('B') + "\r\n");
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_TRUE(host::ctrl_c_steps.empty());
}

TEST_F(Disks, EscCtrlCOrEndOfInputKeepNothing)
{
    for (const std::string keys : {"\x1B", "\x03", ""}) {
        disks(A, {"FIRST", "SECOND"});
        note_disks("A:\\", "krt.exe");
        StdinFeed in(keys);
        StdoutCapture out;
        host::ctrl_c_steps.clear();
        EXPECT_EQ(run_to_exit(disks_back), disk_changed);
        EXPECT_EQ(out.text(), prompt('A') + "\r\n\r\nKRTRUN: Disk in drive A: changed, nothing kept.\r\n")
            << int(keys.empty() ? -1 : keys[0]);
        // Held before the message, which DOS may otherwise break into.
        EXPECT_EQ(host::ctrl_c_steps, std::vector<host::ctrl_c_step>{host::ctrl_c_step::held})
            << int(keys.empty() ? -1 : keys[0]);
        host::set_removable(A, false);
    }
}

TEST_F(Disks, TheListsTheRecordsAndTheSlotsDrivesAreNoted)
{
    struct Case {
        const char* list;
        const char* home;
        const char* slot;
        uint8_t swapped; // the one drive whose disk is another after the game
        char asked;      // the drive asked for, 0 for none
    };
    const Case cases[] = {
        {"A:\\KRT\\krt.sco", "C:\\GAMES", "ANNA", A, 'A'},
        {"C:\\GAMES\\krt.sco", "B:\\", "ANNA", B, 'B'},
        {"C:\\GAMES\\krt.sco", "C:\\GAMES", "D:ANNA", D, 'D'},
        {"C:\\GAMES\\krt.sco", "C:\\GAMES", "d:\\saves\\anna", D, 'D'},
        // A slot without a drive lies on the current one, which is fixed.
        {"C:\\GAMES\\krt.sco", "C:\\GAMES", "ANNA", D, 0},
        // Neither a drive that the run does not use, nor no current drive.
        {"A:\\krt.sco", "", "ANNA", B, 0},
        {"\\\\SERVER\\GAMES\\krt.sco", "C:\\", "1:ANNA", A, 0},
    };
    for (const Case& c : cases) {
        for (const uint8_t drive : {A, B, D}) {
            if (drive == c.swapped)
                disks(drive, {"FIRST", "SECOND", "FIRST"});
            else
                disks(drive, {"SAME"});
        }
        strcpy(score_file, c.list);
        strcpy(cfg_file, c.slot);
        note_disks(c.home, "krt.exe");
        StdinFeed in(" ");
        StdoutCapture out;
        EXPECT_EQ(run_to_exit(disks_back), -1) << c.slot;
        EXPECT_EQ(out.text(), c.asked ? prompt(c.asked) + "\r\n" : "") << c.list << " " << c.home << " " << c.slot;
        TearDown();
    }
}

TEST_F(Disks, EachDriveIsNotedWithAFileNoRunRewrites)
{
    // The game's program, then KRTRUN's own, then the slot; never the list,
    // nor a slot that may be krt.cfg, which the game rewrites.
    struct Case {
        const char* program; // KRTRUN's path
        const char* game;    // the game's path as started
        const char* home;
        const char* slot;
        const char* on_a; // the file drive A: is noted with ("" for none)
        const char* on_b;
    };
    const Case cases[] = {
        {"A:\\KRTRUN.EXE", "krt.exe", "A:\\", "ANNA", "krt.exe", ""},
        {"A:\\KRTRUN.EXE", "C:\\BIN\\KRT.EXE", "A:\\", "ANNA", "A:\\KRTRUN.EXE", ""},
        {"C:\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "ANNA", "ANNA", ""},
        {"C:\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "KRT.CFG", "", ""},
        {"C:\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "krt .cfg", "", ""},
        {"C:\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "SAVES\\KRT.CFG", "", ""},
        {"C:\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "KRT.CF", "KRT.CF", ""},
        {"C:\\KRTRUN.EXE", "krt.exe", "C:\\", "B:ANNA", "", "B:ANNA"},
        {"B:\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "B:ANNA", "", "B:\\KRTRUN.EXE"},
        // A network path lies on no drive letter.
        {"\\\\SERVER\\KRT\\KRTRUN.EXE", "C:\\KRT.EXE", "A:\\", "KRT.CFG", "", ""},
    };
    for (const Case& c : cases) {
        disks(A, {"SAME"});
        disks(B, {"SAME"});
        const char* const strings[] = {"PATH=C:\\", nullptr};
        host::set_environment(strings, c.program);
        strcpy(score_file, c.program);
        strcpy(strrchr(score_file, '\\') + 1, "krt.sco");
        strcpy(cfg_file, c.slot);
        note_disks(c.home, c.game);
        const std::string where = std::string(c.program) + " " + c.game + " " + c.slot;
        EXPECT_EQ(host::noted_file(A), c.on_a) << where;
        EXPECT_EQ(host::noted_file(B), c.on_b) << where;
        TearDown();
    }
}

} // namespace
