#pragma once

#include "restore/RestoreView.h"

#include <functional>

namespace korvane::testing {

// The restore tool's window as plain values that a test sets and reads.
struct FakeRestoreView : RestoreView {
    std::string databaseText;
    std::string serverText;
    std::string userText;
    std::string passwordText;
    std::string databaseFolderText;
    std::string backupFileText;
    bool server2005 = false;
    bool zip = false;
    bool backUpTicked = false;
    bool backUpMode = false;
    StringList items;
    // What a tick change runs, as the window's check box would: the tool's cbBackUpClick.
    std::function<void(bool ticked)> onBackUpToggled;

    std::string databaseName() const override { return databaseText; }
    std::string server() const override { return serverText; }
    std::string user() const override { return userText; }
    std::string password() const override { return passwordText; }
    std::string databaseFolder() const override { return databaseFolderText; }
    std::string backupFile() const override { return backupFileText; }
    bool server2005Selected() const override { return server2005; }
    bool zipTicked() const override { return zip; }

    void setServer2005Selected(bool selected) override { server2005 = selected; }
    void setServer(const std::string& text) override { serverText = text; }
    void setLogin(const std::string& user, const std::string& password) override {
        userText = user;
        passwordText = password;
    }
    void setDatabaseFolder(const std::string& text) override { databaseFolderText = text; }
    void setBackupFile(const std::string& text) override { backupFileText = text; }
    void setZipTicked(bool ticked) override { zip = ticked; }
    void setBackUpTicked(bool ticked) override {
        if (ticked == backUpTicked)
            return;
        backUpTicked = ticked;
        if (onBackUpToggled)
            onBackUpToggled(ticked);
    }
    void setDatabaseItems(const StringList& names) override {
        items = names;
        databaseText.clear();
    }
    void showBackUpMode() override {
        backUpMode = true;
        items.clear();
        databaseText.clear();
    }
    void showRestoreMode() override { backUpMode = false; }
};

} // namespace korvane::testing
