#pragma once

#include "common/HistoryEntry.h"
#include "common/JobHistory.h"
#include "common/SqlConnection.h"
#include "platform/Host.h"

#include <functional>
#include <string>

namespace korvane {

// The frame every action of the tool runs in: the wait cursor while it runs; when its steps
// succeed, the tool's settings are written and then its ending runs (the success message); the
// cursor back and the connection closed however it ends. Each action leaves one line in the
// history, unless the operator called it off with a No.
class ActionFrame {
public:
    ActionFrame(Host& host, SqlConnection& connection, JobHistory& history,
                std::function<void()> saveToolSettings);

    // An error that escapes the steps or the ending goes on to the caller, after the frame's end.
    // The line says EROARE when the steps failed or the action was marked failed, OK otherwise;
    // an error after the steps leaves the action done and is told beside it.
    void run(const std::string& action, const std::string& dbName,
             const std::function<bool()>& steps, const std::function<void()>& ending);

    // Runs an action's main server commands: a failure's text is shown as it came, and false
    // returned.
    bool commandsSucceed(const std::function<void()>& commands);
    // Shows why the action cannot go on; it ends as failed. Always false.
    bool refuse(const std::string& message);

    // The running action's line, for its details.
    HistoryEntry& entry() { return m_entry; }

private:
    void runFramed(const std::function<bool()>& steps, const std::function<void()>& ending,
                   bool& stepsDone);

    Host& m_host;
    SqlConnection& m_connection;
    JobHistory& m_history;
    std::function<void()> m_saveToolSettings;
    HistoryEntry m_entry;
};

} // namespace korvane
