#include "tools/sqlstandin/DrivePaths.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace korvane::sqlstandin {
namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool DrivePaths::map(const std::string& text) {
    if (text.size() < 4 || !isLetter(text[0]) || text.compare(1, 2, ":=") != 0)
        return false;
    std::string folder = text.substr(3);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    m_folders[asciiUpper(text[0])] = folder;
    return true;
}

std::string DrivePaths::local(const std::string& path) const {
    if (path.size() < 2 || !isLetter(path[0]) || path[1] != ':')
        return path;
    const auto found = m_folders.find(asciiUpper(path[0]));
    if (found == m_folders.end())
        return path;
    std::string rest = path.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (!rest.starts_with('/'))
        rest.insert(rest.begin(), '/');
    return found->second == "/" ? rest : found->second + rest;
}

} // namespace korvane::sqlstandin
