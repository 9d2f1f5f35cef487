// Helpers shared by the unit tests: a scratch directory, captured standard
// output and prepared standard input, a program that ends by jumping back.
#pragma once

#include <setjmp.h>

#include <string>

// Makes a fresh empty directory the current one for the test's lifetime.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    std::string path;
    std::string old_cwd;
};

// Writes a file in the current directory.
void write_file(const std::string& name, const std::string& bytes);
// Reads a file; missing gives "<missing>".
std::string read_file(const std::string& name);
bool file_present(const std::string& name);

// Captures what the program writes to standard output (as a file, not a device).
struct StdoutCapture {
    StdoutCapture();
    ~StdoutCapture();
    // Everything written so far, after writing out the runtime's buffer.
    std::string text();
    int saved_fd;
    std::string file;
};

// Puts bytes on standard input (as a file) for the test's lifetime.
struct StdinFeed {
    explicit StdinFeed(const std::string& bytes);
    ~StdinFeed();
    // How many bytes have not been read yet.
    long remaining();
    int saved_fd;
    std::string file;
    long size;
};

// Runs body; returns -1 when it returned, else the exit status it ended with.
int run_to_exit(void (*body)());
