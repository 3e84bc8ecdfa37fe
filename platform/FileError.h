#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// A file operation that failed, with the system's reason in its text.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, const std::string& path, int errorNumber);

    const std::string& path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }

private:
    std::string m_path;
    int m_errorNumber;
};

} // namespace korvane
