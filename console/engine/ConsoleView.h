#pragma once

#include "common/Settings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korvane {

// One entry of the database list with its tick.
struct DatabaseItem {
    std::string name;
    bool ticked = false;
};

// The console window as the engine sees it: the controls it reads when it needs them and the few
// it sets at start-up. Texts are UTF-8. The window implements it; tests use a plain fake.
class ConsoleView {
public:
    virtual ~ConsoleView() = default;

    // Read by the backup job and the schedule at the moment they need them.
    virtual std::string backupFolder() const = 0;                // edtCalebak
    virtual bool networkCopyTicked() const = 0;                  // cbNet
    virtual std::string networkFolder() const = 0;               // edtCaleNet
    virtual bool networkOnlyTicked() const = 0;                  // cbMove
    virtual std::vector<DatabaseItem> databaseItems() const = 0; // clbDB, in order

    // The dispatcher timer (Timer3).
    virtual void setDispatcherTimerEnabled(bool enabled) = 0;

    // Set by start-up.
    virtual void setBackupFolder(const std::string& text) = 0;
    virtual void setNetworkFolder(const std::string& text) = 0;
    // A change of the tick runs cbNetClick at once, as a click would.
    virtual void setNetworkCopyTicked(bool ticked) = 0;
    virtual void setNetworkOnlyTicked(bool ticked) = 0;
    // The list holds these names, every one unticked, none selected.
    virtual void setDatabaseItems(const StringList& names) = 0;
    virtual void tickDatabase(std::size_t index) = 0;
    virtual void selectDatabase(std::size_t index) = 0;
    // The plan editor shows the selected database's plan.
    virtual void clbDBClick() = 0;
    // The network folder, its label and "Bak numai in retea" follow the tick of cbNet.
    virtual void cbNetClick() = 0;
    // Timer2: a moment after the window first shows, the console goes to the notification area.
    virtual void enableMinimiseTimer() = 0;
};

} // namespace korvane
