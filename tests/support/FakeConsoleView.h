#pragma once

#include "console/engine/ConsoleView.h"

namespace korvane::testing {

// The console window's controls as plain values that a test sets and reads.
struct FakeConsoleView : ConsoleView {
    std::string backupFolderText = "/backup/";
    bool networkCopy = false;
    std::string networkFolderText = "/network/";
    bool networkOnly = false;
    std::vector<DatabaseItem> items;
    bool dispatcherTimerEnabled = false;

    std::string backupFolder() const override { return backupFolderText; }
    bool networkCopyTicked() const override { return networkCopy; }
    std::string networkFolder() const override { return networkFolderText; }
    bool networkOnlyTicked() const override { return networkOnly; }
    std::vector<DatabaseItem> databaseItems() const override { return items; }
    void setDispatcherTimerEnabled(bool enabled) override { dispatcherTimerEnabled = enabled; }
};

} // namespace korvane::testing
