/*
 * Runs TELVOR_CLI through popen with the given arguments. Standard error is either merged into the
 * captured output or discarded. Returns everything printed along with the exit status.
 */
#pragma once
// Runs telvor1d-cli with test-owned arguments and collects what it prints.

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace telvor::test {

struct CliRun {
    int status = -1;  // exit status
    std::string out;
};

inline CliRun runCli(const std::string& args, bool withErrors = true) {
    CliRun r;
    const std::string cmd = std::string(TELVOR_CLI) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int raw = pclose(p);
    // -1 if pclose fails, the exit code after a normal exit, and otherwise 128 plus the signal
    // number.
    r.status = raw == -1 ? -1 : WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

inline std::string example(const char* name) { return std::string(TELVOR_EXAMPLES) + "/" + name; }

}  // namespace telvor::test
