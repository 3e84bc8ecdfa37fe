#pragma once

#include "tools/sqlstandin/Database.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// Throws SqlError with the server's reason when the database is not online.
void requireOnline(const Database& database);

// One line of the control file "states": a database's name as T-SQL writes a name (bare or in
// brackets), then what it is:
//   SALES OFFLINE                 ONLINE, RESTORING, RECOVERING, SUSPECT or OFFLINE
//   [Old archive] READ_ONLY       READ_WRITE undoes it
//   SALES_SNAP SNAPSHOT OF SALES  a snapshot of SALES, read-only
struct StateLine {
    std::string database;
    std::optional<DatabaseState> state;
    std::optional<bool> readOnly;
    std::string snapshotOf;
};

// The line, or an explanation of what is wrong with it.
std::optional<StateLine> parseStateLine(std::string_view line, std::string& problem);

// The control file "states" in the state folder, read whenever the catalogue is, so that a test
// may change how a database stands while the server runs. Lines beginning with "#" are comments;
// a database named by several lines takes what each says, in order.
class DatabaseStates {
public:
    explicit DatabaseStates(std::string path)
        : m_path(std::move(path)) {}

    // What the file says of the database now.
    Availability of(std::string_view database);
    // The same for every database, read once.
    void apply(std::vector<Database>& databases);

private:
    std::vector<StateLine> readLines();

    std::string m_path;
    std::mutex m_mutex;
    std::string m_lastReported;
};

} // namespace korvane::sqlstandin
