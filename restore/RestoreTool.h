#pragma once

#include "archive/TZip.h"
#include "common/JobHistory.h"
#include "common/Settings.h"
#include "common/SqlConnection.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "restore/ActionFrame.h"
#include "restore/BackUpActions.h"
#include "restore/DatabaseRestore.h"
#include "restore/KnownDatabases.h"
#include "restore/RestoreView.h"

#include <functional>
#include <string>

namespace korvane {

// What the restore tool keeps for its whole run: its settings, the names it remembers, its
// connection, archive writer and history, and the handlers its window calls.
class RestoreTool {
public:
    // How the history names this program.
    static constexpr const char* kProgramName = "KorvaneRestore";

    RestoreTool(RestoreView& view, Host& host, const Clock& clock, std::string settingsPath);

    // Fills the window from the settings file (written with the default lines when missing) and
    // enters back-up mode when the file asks for it. A file that cannot be read or written
    // throws.
    void FormCreate();
    // The mode switch, for the tick cbBackUp has now.
    void cbBackUpClick(bool ticked);

    void sbRestoreClick();
    void sbBackUpClick();
    void sbShrinkClick();
    void sbDeleteClick();

    // Stores the window's two paths and the remembered names, and writes the settings file.
    void SaveToolSettings();

    // While an action or the mode switch runs, the window starts nothing else and does not close.
    bool busy() const { return m_busy; }

    SqlConnection& connection() { return m_connection; }
    TZip& zip() { return m_zip; }

private:
    void run(const std::function<void()>& action);

    RestoreView& m_view;
    Host& m_host;
    const std::string m_settingsPath;
    Settings m_settings;
    KnownDatabases m_knownDatabases;
    SqlConnection m_connection;
    TZip m_zip;
    JobHistory m_history;
    ActionFrame m_frame;
    DatabaseRestore m_restore;
    BackUpActions m_backUp;
    bool m_busy = false;
};

} // namespace korvane
