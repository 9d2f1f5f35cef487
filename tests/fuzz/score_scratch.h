// What both score fuzzers work in: a krt.sco in a directory of its own, and
// standard output captured in memory instead of the process's own.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "../../common/location.h"
#include "../../common/score.h"
#include "../../runtime/host/host.h"
#include "../../runtime/output.h"
#include "../../runtime/rt.h"
#include "fuzz_input.h"

namespace scratch {

inline std::string sco_path;
inline int out_fd = -1;

// Makes the directory and the output once per process.
inline void open_once()
{
    if (!sco_path.empty())
        return;
    char tmpl[] = "/tmp/krt-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
    sco_path = std::string(tmpl) + "/krt.sco";
    out_fd = memfd_create("stdout", 0);
}

inline void write_scores(const std::string& bytes)
{
    FILE* f = fopen(sco_path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    fclose(f);
}

// A run's start: krt.sco holds bytes, the score table is empty and nothing
// is open, the programs' paths lead to that krt.sco, and name is the base
// name the messages show.
inline void fresh_run(const std::string& bytes, const char* name)
{
    write_scores(bytes);
    memset(score, 0, sizeof score);
    num_scores = num_bytes = shandle = 0;
    ttsize = sizeof(score_str);
    text_copy(score_file, sco_path.c_str(), sizeof score_file);
    text_copy(filename, name, sizeof filename);
}

inline std::string read_scores_file()
{
    std::string s;
    FILE* f = fopen(sco_path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    char buf[1024];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
    fclose(f);
    return s;
}

// Empties the captured output and makes it the program's standard output.
inline void reset_out()
{
    FUZZ_CHECK(ftruncate(out_fd, 0) == 0 && lseek(out_fd, 0, SEEK_SET) == 0);
    host::stdout_fd = out_fd;
    out_reset();
}

// Everything the program wrote, its buffer written out first.
inline std::string captured()
{
    out_flush();
    std::string s(static_cast<size_t>(lseek(out_fd, 0, SEEK_END)), '\0');
    FUZZ_CHECK(pread(out_fd, s.data(), s.size(), 0) == static_cast<ssize_t>(s.size()));
    return s;
}

} // namespace scratch
