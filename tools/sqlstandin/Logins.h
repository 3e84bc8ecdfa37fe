#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korvane::sqlstandin {

// The SQL logins the server accepts: the file "logins" in the state folder, one "name:password"
// a line (the password is everything after the first ":"). Login names compare without regard
// to case, passwords exactly. Read at every login, so tests may change it while the server runs.
class Logins {
public:
    explicit Logins(std::string path)
        : m_path(std::move(path)) {}

    // Writes the file with "sa" and an empty password when there is none, then sets the given
    // logins (name, password), replacing a login of the same name.
    void prepare(const std::vector<std::pair<std::string, std::string>>& logins);
    bool accepts(const std::string& name, const std::string& password) const;

private:
    std::vector<std::pair<std::string, std::string>> read() const;

    std::string m_path;
};

} // namespace korvane::sqlstandin
