#include "restore/ActionFrame.h"

#include "common/ClosesAtEnd.h"
#include "common/SqlError.h"

namespace korvane {

ActionFrame::ActionFrame(Host& host, SqlConnection& connection,
                         std::function<void()> saveToolSettings)
    : m_host(host)
    , m_connection(connection)
    , m_saveToolSettings(std::move(saveToolSettings)) {}

void ActionFrame::run(const std::function<bool()>& steps, const std::function<void()>& ending) {
    const ClosesAtEnd closes(m_connection);
    const WaitCursor wait(m_host);
    if (!steps())
        return;
    m_saveToolSettings();
    ending();
}

bool ActionFrame::commandsSucceed(const std::function<void()>& commands) {
    try {
        commands();
        return true;
    } catch (const SqlError& error) {
        m_host.showMessage(error.what());
        return false;
    }
}

} // namespace korvane
