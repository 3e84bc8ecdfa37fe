#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvane::testing {

// A program running in the background, its standard output and error collected in a file, with
// the signal mask and handlers a shell would give it. Killed and waited for when destroyed.
class ChildProcess {
public:
    // arguments[0] is found on PATH unless it holds a "/"; workingFolder empty: this process's.
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          const std::string& workingFolder = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    void signal(int number) const;
    // The exit status (a signal that ended it counts as 128 + its number) once the program has
    // ended, waiting up to `wait`; none while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds wait);
    // What it has written so far.
    std::string output() const;
    // Waits up to `wait` until what it wrote holds text, or it ended; whether it holds text.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds wait);

private:
    std::string m_outputPath;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace korvane::testing
