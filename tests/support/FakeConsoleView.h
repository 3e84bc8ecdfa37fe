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
    int selected = -1;
    bool dispatcherTimerEnabled = false;
    bool minimiseTimerEnabled = false;
    // The window's handlers that the engine runs, in order ("clbDBClick", "cbNetClick").
    std::vector<std::string> handlersRun;

    std::string backupFolder() const override { return backupFolderText; }
    bool networkCopyTicked() const override { return networkCopy; }
    std::string networkFolder() const override { return networkFolderText; }
    bool networkOnlyTicked() const override { return networkOnly; }
    std::vector<DatabaseItem> databaseItems() const override { return items; }
    void setDispatcherTimerEnabled(bool enabled) override { dispatcherTimerEnabled = enabled; }

    void setBackupFolder(const std::string& text) override { backupFolderText = text; }
    void setNetworkFolder(const std::string& text) override { networkFolderText = text; }
    void setNetworkCopyTicked(bool ticked) override {
        if (ticked != networkCopy)
            handlersRun.push_back("cbNetClick");
        networkCopy = ticked;
    }
    void setNetworkOnlyTicked(bool ticked) override { networkOnly = ticked; }
    void setDatabaseItems(const StringList& names) override {
        items.clear();
        for (const std::string& name : names)
            items.push_back({name, false});
        selected = -1;
    }
    void tickDatabase(std::size_t index) override { items.at(index).ticked = true; }
    void selectDatabase(std::size_t index) override { selected = static_cast<int>(index); }
    void clbDBClick() override { handlersRun.push_back("clbDBClick"); }
    void cbNetClick() override { handlersRun.push_back("cbNetClick"); }
    void enableMinimiseTimer() override { minimiseTimerEnabled = true; }
};

} // namespace korvane::testing
