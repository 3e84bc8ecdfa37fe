#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// A new folder under the system's temporary folder, named stem and a random number.
std::string freshTemporaryFolder(const std::string& stem);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path + "/" + name
    std::string file(const std::string& name) const;
    // The names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;
    // Every file and folder below it, as paths relative to it with "/" between the parts, sorted.
    std::vector<std::string> tree() const;

private:
    std::string m_path;
};

// A UTF-8 path for std::filesystem and the streams, which would read a plain string in the ANSI
// code page on Windows.
std::filesystem::path fileSystemPath(const std::string& utf8);

// Bytes of a file, and a file made of bytes, for assertions and fixtures.
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace korvane::testing
