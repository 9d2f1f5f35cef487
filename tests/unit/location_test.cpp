// Program location: directory and base name from the program path.
#include <gtest/gtest.h>

#include <string>

#include "../../common/location.h"
#include "../../runtime/host/host.h"

namespace {

void run_with_path(const std::string& program_path)
{
    const char* strings[] = {"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM", nullptr};
    host::set_environment(strings, program_path.c_str());
    get_path();
    text_append(score_file, "krt.sco", sizeof score_file);
}

struct PathCase {
    std::string program_path;
    const char* base;
    std::string score;
};

TEST(GetPath, SplitsAtTheFirstDotAndTheBackslashBeforeIt)
{
    const std::string p64 = "C:\\" + std::string(50, 'D') + "\\KRTRUN.EXE"; // 64 characters
    const std::string p65 = "C:\\" + std::string(51, 'D') + "\\KRTRUN.EXE";
    const PathCase cases[] = {
        {"C:\\GAMES\\KRTRUN.EXE", "KRTRUN", "C:\\GAMES\\krt.sco"},
        {"C:\\KRTRUN.EXE", "KRTRUN", "C:\\krt.sco"},
        {"C:\\GAMES.OLD\\KRTRUN.EXE", "GAMES", "C:\\krt.sco"},
        {"C:\\GAMES\\PLAY.EXE", "PLAY", "C:\\GAMES\\krt.sco"},
        {"C:\\GAMES\\KRTRUN", "KRTRUN", "C:\\GAMES\\krt.sco"},    // no dot
        {"C:\\G\\LONGNAME.EXE", "LONGNAME", "C:\\G\\krt.sco"},    // 8 characters
        {"C:\\G\\TOOLONGNAME.EXE", "TOOLONGN", "C:\\G\\krt.sco"}, // cut to 8
        {"C:/G/KRTRUN.EXE", "C:/G/KRT", "krt.sco"},               // only '\' separates
        {"KRTRUN.EXE", "KRTRUN", "krt.sco"},                      // no backslash
        // Relative paths as typed: a directory of dots alone holds no cut.
        {"..\\KRTTOP.EXE", "KRTTOP", "..\\krt.sco"},
        {"C:..\\krttop.exe", "krttop", "C:..\\krt.sco"},
        {".\\..\\GAMES\\KRTRUN.EXE", "KRTRUN", ".\\..\\GAMES\\krt.sco"},
        {"C:\\GAMES\\..\\KRT\\KRTRUN.EXE", "KRTRUN", "C:\\GAMES\\..\\KRT\\krt.sco"},
        {"..\\GAMES.OLD\\KRTRUN.EXE", "GAMES", "..\\krt.sco"},
        {"C:\\G\\..X\\KRTRUN.EXE", "UNITTEST", "C:\\G\\krt.sco"}, // not dots alone
        {"..", "UNITTEST", "krt.sco"},
        {p64, "KRTRUN", "C:\\" + std::string(50, 'D') + "\\krt.sco"},
        {p65, "KRTRUN", "C:\\" + std::string(51, 'D') + "\\krt.sco"},
        // A directory that cannot take krt.sco within 64 characters: the current one.
        {"C:\\" + std::string(56, 'D') + "\\A.EXE", "A", "krt.sco"},
        {"C:\\" + std::string(53, 'D') + "\\A.EXE", "A", "C:\\" + std::string(53, 'D') + "\\krt.sco"}, // 64
        {"C:\\" + std::string(54, 'D') + "\\A.EXE", "A", "krt.sco"},                                   // 65
        // The longest path DOS gives, 128 characters, is still split.
        {"C:\\" + std::string(114, 'D') + "\\KRTRUN.EXE", "KRTRUN", "krt.sco"},
        // Longer than DOS allows: no usable path, so our own name.
        {"C:\\" + std::string(200, 'D') + "\\KRTRUN.EXE", "UNITTEST", "krt.sco"},
    };
    for (const PathCase& c : cases) {
        run_with_path(c.program_path);
        EXPECT_STREQ(filename, c.base) << c.program_path;
        EXPECT_EQ(std::string(score_file), c.score) << c.program_path;
        EXPECT_LE(strlen(score_file), 64u);
    }
}

TEST(GetPath, EnvironmentWithoutStrings)
{
    const char literal[] = "\0\1\0C:\\BIN\\KRTRUN.EXE";
    const std::string block(literal, sizeof literal);
    host::set_environment_block(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    get_path();
    EXPECT_STREQ(filename, "KRTRUN");
    EXPECT_STREQ(score_file, "C:\\BIN\\");
}

TEST(GetPath, WithoutAProgramPath)
{
    // Before DOS 3.0 there is none: our own name and the current directory.
    host::set_dos_major_version(2);
    run_with_path("C:\\GAMES\\PLAY.EXE");
    host::set_dos_major_version(5);
    EXPECT_STREQ(filename, "UNITTEST");
    EXPECT_STREQ(score_file, "krt.sco");
    // An environment block with no end.
    const std::string block(0x9000, 'x');
    host::set_environment_block(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    get_path();
    EXPECT_STREQ(filename, "UNITTEST");
    EXPECT_STREQ(score_file, "");
}

} // namespace
