#pragma once

#include "platform/Clock.h"
#include "platform/qt/QtHost.h"
#include "restore/RestoreTool.h"
#include "restore/RestoreView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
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
    void createControls();
    QLabel* label(const char* name, const char* text, int x, int y, QWidget* control);
    QLineEdit* edit(const char* name, int x, int y, int width);
    QToolButton* pickerButton(const char* name, int x, int y);
    QToolButton* actionButton(const char* name, const char* text, const char* icon, int x, int y);
    void setBackUpControls(bool backUpMode);
    void makeDatabaseBoxEditable();
    // Every handler runs through here: an escaping error goes to the general error box, and a
    // close asked for meanwhile happens after it.
    void handle(const std::function<void()>& handler);

    SystemClock m_clock;
    QtHost m_host;
    RestoreTool m_tool;
    bool m_closeWhenIdle = false;

    QComboBox* m_ComboBox1 = nullptr;
    QCheckBox* m_cbBackUp = nullptr;
    QCheckBox* m_cbZip = nullptr;
    QGroupBox* m_RadioGroup1 = nullptr;
    QRadioButton* m_radio2000 = nullptr;
    QRadioButton* m_radio2005 = nullptr;
    QLineEdit* m_edtServer = nullptr;
    QLineEdit* m_edtUser = nullptr;
    QLineEdit* m_edtParola = nullptr;
    QLineEdit* m_edtCaleBD = nullptr;
    QToolButton* m_sbCaleBD = nullptr;
    QLineEdit* m_edtCaleBak = nullptr;
    QToolButton* m_sbCaleBak = nullptr;
    QToolButton* m_sbRestore = nullptr;
    QToolButton* m_sbBackUp = nullptr;
    QToolButton* m_sbShrink = nullptr;
    QToolButton* m_sbDelete = nullptr;
    QToolButton* m_sbClose = nullptr;
};

} // namespace korvane::restore
