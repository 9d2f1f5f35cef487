// Save slots and the failures of the shell, on host files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "../../common/location.h"
#include "../../shell/shell.h"
#include "../../runtime/host/host.h"
#include "host_fixture.h"
#include "slot_name_table.h"

namespace {

// Runs the shell's slot restore and store on real files and checks return values, file contents
// and exit messages. The restore tests feed a typed line to get_savefile; the store tests fill
// cfg_file by hand and pass save_file the length of the name. Both sides work through the shell's
// globals, which outlive a test, so a case that depends on one sets it first.
const std::string record65(65, 'R');

// Gives back the length of the name taken: 4 for "anna", 0 for an empty line or ended input, 64
// for a longer name.
int16_t restore(const std::string& typed)
{
    StdinFeed in(typed);
    return get_savefile();
}

struct SaveSlots : ::testing::Test {
    ScratchDir dir;
    // The failure messages begin with filename, so Failures can expect "KRTRUN: " in front of
    // them.
    void SetUp() override { strcpy(filename, "KRTRUN"); }
};

TEST_F(SaveSlots, ValidSlotIsRestoredOverTheRecord)
{
    // Both files are longer than the 65-byte record, so copying too much or cutting krt.cfg short
    // would show.
    write_file("anna", std::string(100, 'A'));
    write_file("krt.cfg", std::string(70, 'c'));
    StdoutCapture out;
    EXPECT_EQ(restore("anna\r\n"), 4);
    EXPECT_EQ(out.text(), "\r\nEnter save filename (your name): ");
    // The first 65 bytes go over krt.cfg; its bytes past them stay.
    EXPECT_EQ(read_file("krt.cfg"), std::string(65, 'A') + "ccccc");
    EXPECT_EQ(read_file("anna"), std::string(100, 'A'));
}

TEST_F(SaveSlots, NewOrShortSlotStartsAFreshPilot)
{
    // Length 0 stands for no slot file at all, not an empty one; 64 is one byte short of a record.
    for (size_t length : {0, 1, 64}) {
        if (length != 0)
            write_file("bob", std::string(length, 'b'));
        // Written anew on each pass, because the restore of a missing or short slot removes
        // krt.cfg.
        write_file("krt.cfg", record65);
        StdoutCapture out;
        EXPECT_EQ(restore("bob\n"), 3);
        EXPECT_FALSE(file_present("bob")) << length;
        EXPECT_FALSE(file_present("krt.cfg")) << length;
    }
}

TEST_F(SaveSlots, EmptyOrEndedInputTouchesNothing)
{
    write_file("krt.cfg", record65);
    StdoutCapture out;
    EXPECT_EQ(restore("\r\n"), 0);
    EXPECT_EQ(restore(""), 0);
    EXPECT_EQ(read_file("krt.cfg"), record65);
}

TEST_F(SaveSlots, LongNameIsCutTo64)
{
    StdoutCapture out;
    const std::string name(200, 'n');
    EXPECT_EQ(restore(name + "\r\n"), 64);
    EXPECT_EQ(std::string(cfg_file), name.substr(0, 64));
}

TEST_F(SaveSlots, StoreWritesSlotOverItsFirst65Bytes)
{
    write_file("krt.cfg", record65);
    write_file("anna", std::string(100, 'A'));
    strcpy(cfg_file, "anna");
    // 4 is the length of "anna", as get_savefile would have returned it. The slot had 100 bytes,
    // so 35 of its own remain behind the record.
    save_file(4);
    EXPECT_EQ(read_file("anna"), record65 + std::string(35, 'A'));
    // Without a slot name only krt.cfg is read.
    memset(cfg, 0, cfg_size);
    cfg_file[0] = '\0';
    save_file(0);
    // cfg was zeroed before the call, so these bytes can only have come from krt.cfg.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cfg), cfg_size), record65);
}

// One failure: prepare lays out the files, typed is fed to standard input, then act runs until the
// program exits. The functions are plain pointers, so their lambdas capture nothing and work
// through files and globals.
struct FailureCase {
    bool needs_permissions; // root opens read-only files all the same
    const char* what;
    void (*prepare)();
    const char* typed; // the line at the slot prompt
    void (*act)();
    int status;
    // Only the part after the program's name; the loop adds the line ends around it.
    const char* message;
};

TEST_F(SaveSlots, Failures)
{
    // The % in the first name would garble the message if the name were ever used as a format
    // string.
    const FailureCase cases[] = {
        {false, "slot in a missing directory", [] {}, "no\\such 50%\r\n", [] { get_savefile(); }, 4,
         "Error opening/creating no\\such 50% save file."},
        {true, "read-only slot",
         [] {
             write_file("ro", record65);
             // Comes after the write, which needs the file still writable.
             chmod("ro", 0444);
         },
         "ro\r\n", [] { get_savefile(); }, 4, "Error opening/creating ro save file."},
        {true, "read-only krt.cfg under a valid slot",
         [] {
             // A whole 65-byte slot passes the length check, so the failure comes from krt.cfg and
             // the status is 1, not 4.
             write_file("ok", record65);
             write_file("krt.cfg", record65);
             chmod("krt.cfg", 0444);
         },
         "ok\r\n", [] { get_savefile(); }, 1, "Error opening/creating file KRT.CFG"},
        {false, "short krt.cfg without a slot name", [] { write_file("krt.cfg", std::string(64, 'x')); }, "",
         [] {
             // An empty name leaves two spaces in the message where the name would stand.
             cfg_file[0] = '\0';
             save_file(0);
         },
         5, "Error reading/writing  save file."},
        {false, "missing krt.cfg at the store", [] {}, "",
         [] {
             strcpy(cfg_file, "anna");
             save_file(4);
         },
         5, "Error reading/writing anna save file."},
        {false, "slot a directory at the store",
         [] {
             // With a whole krt.cfg the read succeeds, so status 4 comes from opening the slot.
             write_file("krt.cfg", record65);
             mkdir("adir", 0755);
         },
         "",
         [] {
             strcpy(cfg_file, "adir");
             save_file(4);
         },
         4, "Error opening/creating adir save file."},
        {false, "a wildcard name",
         [] {
             // A file that A* would match if the name were looked up as a pattern without regard
             // to case.
             write_file("anna", record65);
             write_file("krt.cfg", record65);
         },
         "A*\r\n", [] { get_savefile(); }, 4, "Error opening/creating A* save file."},
        {false, "the list not written back whole", [] {}, "", [] { error(score_write); }, 3,
         "Error writing file KRT.SCO scores file."},
    };
    for (const FailureCase& c : cases) {
        if (c.needs_permissions && geteuid() == 0)
            continue; // the DOS runs cover these as an unprivileged user
        // A fresh directory for each case; a krt.cfg left by an earlier one would spoil the case
        // that needs it missing.
        ScratchDir inner;
        c.prepare();
        StdinFeed in(c.typed);
        StdoutCapture out;
        EXPECT_EQ(run_to_exit(c.act), c.status) << c.what;
        const std::string text = out.text();
        const std::string message = std::string("\r\n\r\nKRTRUN: ") + c.message + "\r\n";
        // Must stop the test here: with a shorter text the subtraction below would wrap and substr
        // would throw.
        ASSERT_GE(text.size(), message.size()) << c.what;
        // Only the end is compared, since the slot prompt may come before the message.
        EXPECT_EQ(text.substr(text.size() - message.size()), message) << c.what;
    }
}

TEST_F(SaveSlots, RefusedNameTouchesNoFile)
{
    write_file("anna", record65);
    write_file("krt.cfg", std::string(70, 'c'));
    // As a pattern this would match both files, so their unchanged contents show that neither was
    // picked.
    StdinFeed in("*.*\r\n");
    StdoutCapture out;
    EXPECT_EQ(run_to_exit([] { get_savefile(); }), 4);
    EXPECT_EQ(read_file("anna"), record65);
    EXPECT_EQ(read_file("krt.cfg"), std::string(70, 'c'));
}

TEST_F(SaveSlots, NamesThatReachOtherFilesAreRefused)
{
    // The score file lies in the current directory here, as when the shell
    // is started from its own directory.
    strcpy(score_file, "krt.sco");
    write_file("anna", record65);
    mkdir("saves", 0755);
    const std::vector<SlotNameCase> cases = read_slot_names(dir.path.substr(1));
    // With an empty table the loops below would pass without checking anything.
    ASSERT_FALSE(cases.empty());
    // The same whether DOS resolves the name or, under a program that keeps
    // the call from it, the name is judged as typed.
    for (bool answers : {true, false}) {
        host::set_canonical_answers(answers);
        for (const SlotNameCase& c : cases)
            EXPECT_EQ(slot_name_allowed(c.name.c_str()), c.taken)
                << c.name << ": " << c.why << (answers ? "" : " (as typed)");
    }
    // The setting belongs to the host, not to this test, so it is put back for the tests that
    // follow.
    host::set_canonical_answers(true);
}

} // namespace
