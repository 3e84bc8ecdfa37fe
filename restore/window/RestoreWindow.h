#pragma once

#include "platform/Clock.h"
#include "platform/qt/QtHost.h"
#include "restore/RestoreTool.h"
#include "restore/RestoreView.h"
#include "restore/window/RestoreControls.h"

#include <QWidget>

#include <functional>
#include <string>

namespace korvane::restore {

// The restore tool's window: restore mode, or back-up mode once "Back-up" is ticked with a login
// the server accepts. Its controls carry their own names as object names.
class RestoreWindow : public QWidget, public RestoreView {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "KorvaneRestore";

    // Start-up runs here, from the settings file at settingsPath; a message it shows comes before
    // the window opens.
    explicit RestoreWindow(std::string settingsPath, QWidget* parent = nullptr);

    // Shows the window in the centre of the desktop, whatever show request the starting process
    // passed along.
    void showAtStart();

    RestoreTool& tool() { return m_tool; }

    void cbBackUpClick();
    void sbCaleBDClick();
    void sbCaleBakClick();
    void sbRestoreClick();
    void sbBackUpClick();
    void sbShrinkClick();
    void sbDeleteClick();
    void sbCloseClick();
    // The chosen folder, or an empty text on cancel.
    QString BrowseForFolder(const QString& title, const QString& initialFolder);

    std::string databaseName() const override;
    std::string server() const override;
    std::string user() const override;
    std::string password() const override;
    std::string databaseFolder() const override;
    std::string backupFile() const override;
    bool server2005Selected() const override;
    bool zipTicked() const override;
    void setServer2005Selected(bool selected) override;
    void setServer(const std::string& text) override;
    void setLogin(const std::string& user, const std::string& password) override;
    void setDatabaseFolder(const std::string& text) override;
    void setBackupFile(const std::string& text) override;
    void setZipTicked(bool ticked) override;
    void setBackUpTicked(bool ticked) override;
    void setDatabaseItems(const StringList& names) override;
    void showBackUpMode() override;
    void showRestoreMode() override;

protected:
    // While an action runs the window stays open; it closes once the action has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void connectHandlers();
    void setBackUpControls(bool backUpMode);
    using Handler = void (RestoreWindow::*)();
    // Every handler runs through here: an escaping error goes to the general error box, and a
    // close asked for meanwhile happens after it.
    void guarded(Handler handler);
    std::function<void()> handlerSlot(Handler handler);

    SystemClock m_clock;
    QtHost m_host;
    RestoreControls m_ui;
    RestoreTool m_tool;
    bool m_closeWhenIdle = false;
};

} // namespace korvane::restore
