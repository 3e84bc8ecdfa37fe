#pragma once

#include "console/engine/Console.h"
#include "console/engine/ConsoleView.h"
#include "console/ui/ConsoleControls.h"
#include "console/ui/ConsoleTray.h"
#include "platform/Clock.h"
#include "platform/qt/QtHost.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace korvane::console {

// The console's window: the database list, the plan editor, the folder and network options, the
// notification-area icon with its menu, the three timers and the program's lifetime. Creating it
// runs start-up.
class ConsoleWindow : public QWidget, public ConsoleView {
    Q_OBJECT

public:
    static constexpr const char* kApplicationTitle = "Korvane Backup Console";

    struct Options {
        std::string settingsPath = Console::kSettingsFile;
        const Clock* clock = nullptr; // the system clock when none is given
        QString programFolder;        // where the companions are; the program's own folder if empty
        std::optional<bool> notificationArea; // asked of the desktop when not given
    };

    ConsoleWindow();
    explicit ConsoleWindow(Options options);

    Console& console() { return m_console; }
    const ConsoleControls& controls() const { return m_ui; }
    ConsoleTray& tray() { return m_tray; }
    // Set when start-up could not connect (the program then ends at once) and by the ways out.
    bool exitRequested() const { return m_console.ExitRequested; }

    // The plan editor.
    void clbDBClick() override;
    void cbToateClick();
    void cbToateExit();
    void ComboBox1Exit();
    void ComboBox2Exit();
    void sbSaveClick();
    void sbStergeClick();
    void sbBackupClick();
    void cbNetClick() override;

    // Timers, the menu and the lifetime.
    void FormShow();
    bool FormCloseQuery();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Help1Click();
    void SpeedButton1Click();
    void Db1Click();
    void BKPRestore1Click();
    void start1Click();
    void iesire1Click();
    // The user's session ends: the program ends as soon as no backup job runs.
    void EndSession();

    // What the engine reads and sets.
    std::string backupFolder() const override;
    bool networkCopyTicked() const override;
    std::string networkFolder() const override;
    bool networkOnlyTicked() const override;
    std::vector<DatabaseItem> databaseItems() const override;
    void setDispatcherTimerEnabled(bool enabled) override;
    void setBackupFolder(const std::string& text) override;
    void setNetworkFolder(const std::string& text) override;
    void setNetworkCopyTicked(bool ticked) override;
    void setNetworkOnlyTicked(bool ticked) override;
    void setDatabaseItems(const StringList& names) override;
    void tickDatabase(std::size_t index) override;
    void selectDatabase(std::size_t index) override;
    void enableMinimiseTimer() override;

signals:
    // Nothing keeps the program any longer: its message loop may end.
    void programEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (ConsoleWindow::*)();

    void guarded(Handler handler);
    std::function<void()> handlerSlot(Handler handler);
    void connectHandlers();
    void connectTray();
    void followDatabaseClick(const QEvent* event);

    std::string selectedDatabaseName() const;
    bool selectedDatabaseTicked() const;
    void showPlan(const TpDataBase& plan);
    TpDataBase planOfControls() const;
    void setEditorEnabled(bool enabled);
    void setPlanChoiceBold(bool bold);
    void checkTimeBox(QComboBox* box, int highest);

    void armMinuteTimer();
    bool hasNotificationArea() const;
    void toNotificationArea();
    void fromNotificationArea();
    void startCompanion(const QString& name) const;
    void endWhenNoJobRuns();

    // Tests find them by their names.
    QTimer* const Timer1; // the minute check, re-armed after each tick to follow the clock
    QTimer* const Timer2; // once, a moment after the first showing
    QTimer* const Timer3; // the dispatcher, while the queue holds names
    const Options m_options;
    const SystemClock m_systemClock;
    QtHost m_host;
    ConsoleControls m_ui;
    ConsoleTray m_tray;
    bool m_ended = false;
    bool m_databasePressed = false;
    Console m_console;
};

} // namespace korvane::console
