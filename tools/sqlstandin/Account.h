#pragma once

#include <string>

namespace korvane::sqlstandin {

// Makes the server write as another OS account, as a real SQL Server does as its service
// account: the state folder is handed to USER[:GROUP] (names or numbers; the group defaults to
// the user's own), then the process drops to that user and group alone. Only root can do this;
// throws std::runtime_error saying why not.
void runAsAccount(const std::string& account, const std::string& stateFolder);

} // namespace korvane::sqlstandin
