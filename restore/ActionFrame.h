#pragma once

#include "common/SqlConnection.h"
#include "platform/Host.h"

#include <functional>

namespace korvane {

// The frame every action of the tool runs in: the wait cursor while it runs; when its steps
// succeed, the tool's settings are written and then its ending runs (the success message); the
// cursor back and the connection closed however it ends.
class ActionFrame {
public:
    ActionFrame(Host& host, SqlConnection& connection, std::function<void()> saveToolSettings);

    // An error that escapes the steps or the ending goes on to the caller, after the frame's end.
    void run(const std::function<bool()>& steps, const std::function<void()>& ending);

    // Runs an action's main server commands: a failure's text is shown as it came, and false
    // returned.
    bool commandsSucceed(const std::function<void()>& commands);

private:
    Host& m_host;
    SqlConnection& m_connection;
    std::function<void()> m_saveToolSettings;
};

} // namespace korvane
