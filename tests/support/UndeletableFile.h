#pragma once

#include <string>

namespace korvane::testing {

// Keeps anyone, root included, from removing a file while it lives: on Linux through the file
// system's immutable flag, on Windows through an open handle that shares no removal. Where that
// cannot be done (no privilege, a file system without the flag) held() is false.
class UndeletableFile {
public:
    explicit UndeletableFile(std::string path);
    ~UndeletableFile();
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    bool held() const { return m_held; }

private:
    std::string m_path;
    bool m_held = false;
    void* m_handle = nullptr; // the handle that holds the file on Windows
};

} // namespace korvane::testing
