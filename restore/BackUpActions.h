#pragma once

#include "archive/PackingErrors.h"
#include "archive/TZip.h"
#include "common/SqlConnection.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "restore/ActionFrame.h"
#include "restore/RestoreView.h"

#include <string>

namespace korvane {

// The three actions of back-up mode on the database chosen in the box.
class BackUpActions {
public:
    BackUpActions(const RestoreView& view, Host& host, SqlConnection& connection, TZip& zip,
                  const Clock& clock, ActionFrame& frame);

    // A full backup to the file of edtCaleBak, packed into an archive beside it when "Zip" is
    // ticked; the backup file is removed only when the archive verifiably holds it.
    void sbBackUpClick();
    void sbShrinkClick();
    // Drops the database after asking twice.
    void sbDeleteClick();

private:
    bool databaseChosen(const std::string& dbName);
    bool packAndRemove(const std::string& backupFile);

    const RestoreView& m_view;
    Host& m_host;
    SqlConnection& m_connection;
    TZip& m_zip;
    const Clock& m_clock;
    ActionFrame& m_frame;
    PackingErrors m_packingErrors;
};

} // namespace korvane
