// The viewer's plain list on standard output.
#include <gtest/gtest.h>

#include <string>

#include "../../common/location.h"
#include "../../common/score.h"
#include "../../viewer/viewer.h"
#include "host_fixture.h"

namespace {

// These tests set the viewer's globals by hand and compare its complete standard output, where
// each "\n" written by the code arrives as "\r\n". The list tests call show_topten without loading
// a file; the load test runs get_topten in an empty scratch directory.
TEST(ViewerDisplay, TitleHeaderRowsAndClosingLineFeed)
{
    memset(score, 0, sizeof score);
    strcpy(score[1].name, "Anna");
    strcpy(score[1].country, "Vietnam");
    strcpy(score[1].level, "Hard");
    score[1].score = 500;
    num_scores = 1;
    StdoutCapture out;
    show_topten();
    EXPECT_EQ(out.text(),
              "\r\n\t\tKRTRUN Top Ten - kept by the KRTRUN project\r\n\r\n"
              "    Name                           Country       Level       Score\r\n\r\n"
              " 1. Anna                           Vietnam       Hard          500 \r\n"
              "\r\n");
}

TEST(ViewerDisplay, NoScores)
{
    strcpy(filename, "KRTTOP");
    num_scores = 0;
    StdoutCapture out;
    show_topten();
    EXPECT_EQ(out.text(), "\r\nKRTTOP: No Scores found.\r\n");
}

TEST(ViewerLoad, MissingFileIsCode3AndStaysMissing)
{
    strcpy(filename, "KRTTOP");
    ScratchDir dir;
    strcpy(score_file, "krt.sco");
    StdoutCapture out;
    // The failed open ends the program inside error, so run_to_exit is needed to get the status, 3
    // from score_open, back to the test.
    EXPECT_EQ(run_to_exit([] { get_topten(); }), 3);
    EXPECT_EQ(out.text(), "\r\n\r\nKRTTOP: Error opening scores file KRT.SCO\r\n");
    EXPECT_FALSE(file_present("krt.sco"));
}

} // namespace
