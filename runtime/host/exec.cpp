// Host program execution (twin of runtime/dos/exec.S): the found file runs
// as a child process with the tail's words as its arguments.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../platform.h"
#include "../rt.h"

extern char** environ;

int32_t exec_program(const char* path, const uint8_t* tail, uint16_t)
{
    std::string file(path);
    for (char& c : file)
        if (c == '\\')
            c = '/';
    std::vector<std::string> words{file};
    std::string word;
    for (uint8_t i = 0; i < tail[0]; ++i) {
        const char c = static_cast<char>(tail[1 + i]);
        if (c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    // Refused, as DOS's access denied (5).
    if (posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -5;
    int status = 0;
    const bool waited = waitpid(pid, &status, 0) >= 0;
    after_program();
    if (!waited)
        return -5;
    // As DOS reports it: exit code in the low byte, how it ended in the high.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 1 << 8;
}

// A program that links none of its own.
__attribute__((weak)) void after_program() { }
