#include "restore/ActionFrame.h"

#include "common/ConnectionCloser.h"
#include "common/SqlError.h"

namespace korvane {

ActionFrame::ActionFrame(Host& host, SqlConnection& connection, JobHistory& history,
                         std::function<void()> saveToolSettings)
    : m_host(host)
    , m_connection(connection)
    , m_history(history)
    , m_saveToolSettings(std::move(saveToolSettings)) {}

void ActionFrame::run(const std::string& action, const std::string& dbName,
                      const std::function<bool()>& steps, const std::function<void()>& ending) {
    m_entry = HistoryEntry(action, dbName);
    bool stepsDone = false;
    try {
        runFramed(steps, ending, stepsDone);
    } catch (const std::exception& error) {
        // Once its steps are done the action has happened on the server: what fails after them
        // (the settings file, the closing option of a restore) does not undo it.
        if (stepsDone)
            m_entry.add("avertisment", error.what());
        else
            m_entry.fail(error.what());
        m_history.record(m_entry);
        throw;
    }
    if (stepsDone || m_entry.failed())
        m_history.record(m_entry);
}

void ActionFrame::runFramed(const std::function<bool()>& steps, const std::function<void()>& ending,
                            bool& stepsDone) {
    const ConnectionCloser closes(m_connection);
    const WaitCursor wait(m_host);
    if (!steps())
        return;
    stepsDone = true;
    m_saveToolSettings();
    ending();
}

bool ActionFrame::commandsSucceed(const std::function<void()>& commands) {
    try {
        commands();
        return true;
    } catch (const SqlError& error) {
        m_entry.fail(error.what());
        m_host.showMessage(error.what());
        return false;
    }
}

bool ActionFrame::refuse(const std::string& message) {
    m_entry.fail(message);
    m_host.showMessage(message);
    return false;
}

} // namespace korvane
