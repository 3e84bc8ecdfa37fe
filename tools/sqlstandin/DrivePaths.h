#pragma once

#include <map>
#include <string>

namespace korvane::sqlstandin {

// Windows drive paths that clients send ("C:\BACKUP\SALES.bak"), read as paths of this machine,
// as a server on Windows would read them: each mapped drive letter stands for a folder here and
// every "\" after it for "/". Paths on drives that are not mapped stay as they are.
class DrivePaths {
public:
    // letter:=folder, as --drive takes it; false when text is not of that form.
    bool map(const std::string& text);
    std::string local(const std::string& path) const;

private:
    std::map<char, std::string> m_folders; // by upper-case letter
};

} // namespace korvane::sqlstandin
