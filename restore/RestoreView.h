#pragma once

#include "common/StringList.h"

#include <string>

namespace korvane {

// The restore tool's window as its actions see it. Texts are UTF-8; the window converts them.
class RestoreView {
public:
    virtual ~RestoreView() = default;

    // Read when an action or the mode switch needs them.
    virtual std::string databaseName() const = 0;   // ComboBox1, as typed or chosen
    virtual std::string server() const = 0;         // edtServer
    virtual std::string user() const = 0;           // edtUser
    virtual std::string password() const = 0;       // edtParola
    virtual std::string databaseFolder() const = 0; // edtCaleBD
    virtual std::string backupFile() const = 0;     // edtCaleBak
    virtual bool server2005Selected() const = 0;    // RadioGroup1
    virtual bool zipTicked() const = 0;             // cbZip

    // Set by start-up.
    virtual void setServer2005Selected(bool selected) = 0;
    virtual void setServer(const std::string& text) = 0;
    virtual void setLogin(const std::string& user, const std::string& password) = 0;
    virtual void setDatabaseFolder(const std::string& text) = 0;
    virtual void setBackupFile(const std::string& text) = 0;
    virtual void setZipTicked(bool ticked) = 0;
    // A change of the tick runs cbBackUpClick at once, as a click would; no change runs nothing.
    virtual void setBackUpTicked(bool ticked) = 0;

    // The database box offers these names, none of them chosen.
    virtual void setDatabaseItems(const StringList& names) = 0;
    // The controls of each mode; entering back-up mode empties the database box.
    virtual void showBackUpMode() = 0;
    virtual void showRestoreMode() = 0;
};

} // namespace korvane
