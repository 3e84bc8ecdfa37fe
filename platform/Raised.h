#pragma once

namespace korvane {

// Sets a flag for the lifetime of a scope.
class Raised {
public:
    explicit Raised(bool& flag)
        : m_flag(flag) {
        m_flag = true;
    }
    ~Raised() { m_flag = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& m_flag;
};

} // namespace korvane
