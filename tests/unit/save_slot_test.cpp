// Save slots and the failures of the shell, on host files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "../../common/location.h"
#include "../../shell/shell.h"
#include "../../runtime/host/host.h"
#include "host_fixture.h"

namespace {

const std::string record65(65, 'R');

int16_t restore(const std::string& typed)
{
    StdinFeed in(typed);
    return get_savefile();
}

struct SaveSlots : ::testing::Test {
    ScratchDir dir;
    void SetUp() override { strcpy(filename, "KRTRUN"); }
};

TEST_F(SaveSlots, ValidSlotIsRestoredOverTheRecord)
{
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
    for (size_t length : {0, 1, 64}) {
        if (length != 0)
            write_file("bob", std::string(length, 'b'));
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
    save_file(4);
    EXPECT_EQ(read_file("anna"), record65 + std::string(35, 'A'));
    // Without a slot name only krt.cfg is read.
    memset(cfg, 0, cfg_size);
    cfg_file[0] = '\0';
    save_file(0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cfg), cfg_size), record65);
}

struct FailureCase {
    bool needs_permissions; // root opens read-only files all the same
    const char* what;
    void (*prepare)();
    const char* typed; // the line at the slot prompt
    void (*act)();
    int status;
    const char* message;
};

TEST_F(SaveSlots, Failures)
{
    const FailureCase cases[] = {
        {false, "slot in a missing directory", [] {}, "no\\such 50%\r\n", [] { get_savefile(); }, 4,
         "Error opening/creating no\\such 50% save file."},
        {true, "read-only slot",
         [] {
             write_file("ro", record65);
             chmod("ro", 0444);
         },
         "ro\r\n", [] { get_savefile(); }, 4, "Error opening/creating ro save file."},
        {true, "read-only krt.cfg under a valid slot",
         [] {
             write_file("ok", record65);
             write_file("krt.cfg", record65);
             chmod("krt.cfg", 0444);
         },
         "ok\r\n", [] { get_savefile(); }, 1, "Error opening/creating file KRT.CFG"},
        {false, "short krt.cfg without a slot name", [] { write_file("krt.cfg", std::string(64, 'x')); }, "",
         [] {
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
        ScratchDir inner;
        c.prepare();
        StdinFeed in(c.typed);
        StdoutCapture out;
        EXPECT_EQ(run_to_exit(c.act), c.status) << c.what;
        const std::string text = out.text();
        const std::string message = std::string("\r\n\r\nKRTRUN: ") + c.message + "\r\n";
        ASSERT_GE(text.size(), message.size()) << c.what;
        EXPECT_EQ(text.substr(text.size() - message.size()), message) << c.what;
    }
}

TEST_F(SaveSlots, RefusedNameTouchesNoFile)
{
    write_file("anna", record65);
    write_file("krt.cfg", std::string(70, 'c'));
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
    const std::string here = dir.path;
    struct Case {
        std::string name;
        bool allowed;
    };
    const Case cases[] = {
        {"ANNA", true},
        {"anna.dat", true},
        {"SAVES\\ANNA", true},
        {"KRT.CFG", true},
        {"EXE", true},
        {"A.EX", true},
        {"KRT.SC", true},
        {"KRTX.SCO", true},
        {"ANNA.EXE\\X", true},
        {"C:ANNA", true},
        {"\xE9T\xE9", true},
        // Control characters and a colon but a drive's: no DOS name has them.
        {"\x10"
         "ANNA",
         false},
        {"ANNA\t", false},
        {"A\x1B"
         "B",
         false},
        {"GAME.CO\x7F", false},
        {"KRT.SC\x7F", false},
        {"AUX:", false},
        {"A:B:C", false},
        // Wildcards, which a FAT drive matches against other files.
        {"*.*", false},
        {"A*", false},
        {"????", false},
        {"AL*", false},
        {"?", false},
        // Programs and drivers, however DOS comes to read the name so.
        {"KRTRUN.EXE", false},
        {"krt.exe", false},
        {"KrtTop.Exe", false},
        {"GAME.COM", false},
        {"AUTOEXEC.BAT", false},
        {"CONFIG.SYS", false},
        {".\\krt.exe", false},
        {"KRT.EXE.", false},
        {"KRT.EXE ", false},
        {"KRT.EXEC", false},
        {"SAVES\\..\\KRT.EXE", false},
        // The score file itself.
        {"krt.sco", false},
        {"KRT.SCO", false},
        {".\\KRT.SCO", false},
        {"SAVES\\..\\krt.sco", false},
        {"KRT.SCO.", false},
        {"KRT.SCOX", false},
        {"C:" + here + "/krt.sco", false},
        // Blanks, which DOS drops as it packs a name into 8.3 before it looks.
        {"KRT .SCO", false},
        {"KRT  .SCO", false},
        {"krt .sco", false},
        {"C:KRT .SCO", false},
        {"SAVES\\..\\KRT .SCO", false},
        {" KRT.SCO", false},
        {"KRT.S CO", false},
        {"KRT.EX E", false},
        {"GAME.CO M", false},
        {"KRTRUN  .EXE", false},
        {"KRT .SC", true},
        {"ANNA .DAT", true},
        // Blanks kept as the name is cut to 8, then dropped as padding.
        {"KRT     X.SCO", false},
        {"krt     xy.sco", false},
        {"KRT.EXE  X", false},
        {"KRT     X", true},
        // Characters above 127, which a code page may fold to a letter.
        {"KRT.SC\xA2", false},
        {"KRT.SC\x95", false},
        {"KRT.\x82X\x82", false},
        {"KRTRUN.\x88X\x88", false},
        {"GAME.C\xA2M", false},
        {"\x82T\x82.DAT", true},
        {"KRT.\x82\x82", true},
        {"ANNA.\x82", true},
        // Types behind more than one dot.
        {"GAME.X.EXE", false},
        {"KRT.EXE.TXT", false},
        {"ANNA.1.DAT", true},
        // No file at all: a drive, a root.
        {"\\", false},
        {"C:\\", false},
        {"C:", false},
        {"\\.", false},
        // A list in any directory, through any drive letter, is no pilot.
        {"SAVES\\KRT.SCO", false},
        {"D:KRT.SCO", false},
        // A file taken for a directory, which an emulated FAT drive opens.
        {"anna\\X", false},
        {"anna/X", false},
        {"anna\\X\\Y", false},
        {"saves\\anna", true},
        {"\\" + here.substr(1) + "\\saves\\B", true},
    };
    // The same whether DOS resolves the name or, under a program that keeps
    // the call from it, the name is judged as typed.
    for (bool answers : {true, false}) {
        host::set_canonical_answers(answers);
        for (const Case& c : cases)
            EXPECT_EQ(slot_name_allowed(c.name.c_str()), c.allowed) << c.name << (answers ? "" : " (as typed)");
    }
    host::set_canonical_answers(true);
}

} // namespace
