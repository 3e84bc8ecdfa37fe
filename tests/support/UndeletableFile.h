#pragma once

#include <string>

namespace korvane::testing {

// Keeps anyone, root included, from removing a file while it lives, through the file system's
// immutable flag. Where the flag cannot be set (no privilege, a file system without it) held()
// is false.
class UndeletableFile {
public:
    explicit UndeletableFile(std::string path);
    ~UndeletableFile();
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    bool held() const { return m_held; }

private:
    bool setImmutable(bool on) const;

    std::string m_path;
    bool m_held = false;
};

} // namespace korvane::testing
