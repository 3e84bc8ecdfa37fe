#include "tools/sqlstandin/Logins.h"

#include "platform/FileIO.h"
#include "tools/sqlstandin/Fields.h"
#include "tools/sqlstandin/Text.h"

#include <algorithm>

namespace korvane::sqlstandin {

std::vector<std::pair<std::string, std::string>> Logins::read() const {
    std::vector<std::pair<std::string, std::string>> logins;
    if (!fileExists(m_path))
        return logins;
    const std::string text = readWholeFile(m_path);
    for (std::string_view line : splitLines(text)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || line.front() == '#')
            continue;
        logins.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    }
    return logins;
}

void Logins::prepare(const std::vector<std::pair<std::string, std::string>>& logins) {
    if (!fileExists(m_path))
        writeWholeFile(m_path, "sa:\n", NewFilePermissions::OwnerOnly);
    if (logins.empty())
        return;
    auto current = read();
    for (const auto& login : logins) {
        std::erase_if(current,
                      [&](const auto& known) { return sameName(known.first, login.first); });
        current.push_back(login);
    }
    std::string text;
    for (const auto& [name, password] : current)
        text += name + ":" + password + "\n";
    writeWholeFile(m_path, text, NewFilePermissions::OwnerOnly);
}

bool Logins::accepts(const std::string& name, const std::string& password) const {
    const auto logins = read();
    return std::any_of(logins.begin(), logins.end(), [&](const auto& login) {
        return sameName(login.first, name) && login.second == password;
    });
}

} // namespace korvane::sqlstandin
