#pragma once

#include "console/engine/ConsoleView.h"

namespace korvane {

// The console's window as the service keeps it: the values start-up sets and the schedule reads,
// with nothing to show them.
class ServiceView : public ConsoleView {
public:
    std::string backupFolder() const override { return m_backupFolder; }
    bool networkCopyTicked() const override { return m_networkCopy; }
    std::string networkFolder() const override { return m_networkFolder; }
    bool networkOnlyTicked() const override { return m_networkOnly; }
    std::vector<DatabaseItem> databaseItems() const override { return m_items; }

    // The service works the queue off as soon as a job ends.
    void setDispatcherTimerEnabled(bool) override {}

    void setBackupFolder(const std::string& text) override { m_backupFolder = text; }
    void setNetworkFolder(const std::string& text) override { m_networkFolder = text; }
    void setNetworkCopyTicked(bool ticked) override { m_networkCopy = ticked; }
    void setNetworkOnlyTicked(bool ticked) override { m_networkOnly = ticked; }
    void setDatabaseItems(const StringList& names) override {
        m_items.clear();
        for (const std::string& name : names)
            m_items.push_back({name, false});
    }
    void tickDatabase(std::size_t index) override { m_items.at(index).ticked = true; }
    void selectDatabase(std::size_t) override {}
    void clbDBClick() override {}
    void cbNetClick() override {}
    void enableMinimiseTimer() override {}

private:
    std::string m_backupFolder;
    bool m_networkCopy = false;
    std::string m_networkFolder;
    bool m_networkOnly = false;
    std::vector<DatabaseItem> m_items;
};

} // namespace korvane
