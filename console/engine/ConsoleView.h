#pragma once

#include "common/Settings.h"

#include <string>
#include <vector>

namespace korvane {

// One entry of the database list with its tick.
struct DatabaseItem {
    std::string name;
    bool ticked = false;
};

// The console window as the engine sees it: the controls it reads when it needs them and the few
// it sets at start-up. The window implements it; tests use a plain fake.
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
};

} // namespace korvane
