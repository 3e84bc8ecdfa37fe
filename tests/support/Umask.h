#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace korvane::testing {

// Sets the process's umask for a scope.
class Umask {
public:
    explicit Umask(mode_t mask)
        : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_previous;
};

} // namespace korvane::testing
