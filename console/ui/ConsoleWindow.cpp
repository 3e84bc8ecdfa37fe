#include "console/ui/ConsoleWindow.h"

#include "console/engine/TimeText.h"
#include "platform/qt/ErrorGuard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QProcess>

#include <stdexcept>

namespace korvane::console {
namespace {

const char* const kHelpText =
    "     Mic HELP  \r\n"
    "   \r\n"
    " 1. se selecteaza baza de date\r\n"
    " 2. Se aleg zilele si ora in care se face backup pentru baza respectiva \r\n"
    " 3. Se alege \"Directorul de backup\" \r\n"
    " 4. Se salveaza setarile pentru baza curenta  \r\n"
    " 5. Se alege o noua baza \r\n"
    " \r\n"
    "    Butonul Backup instant face backup la baza curenta   \r\n"
    "    Calea de backup este \"Directorul de backup\\nume baza\\nume baza_data_ora.zip\"\r\n"
    "    Pentru a porni automat la initializarea sistemului trebuie bifat in meniu "
    "\"Autostart\"  \r\n"
    "ATENTIE !!!!   In cazul in care doriti sa mutati aplicatia in alt folder trebuie "
    "dezactivat autostart-ul \r\n";

const char* const kNoSelection = "Nu este selectata nicio baza de date.";

#ifdef Q_OS_WIN
const char* const kProgramSuffix = ".exe";
#else
const char* const kProgramSuffix = "";
#endif

constexpr int kNameRole = Qt::UserRole;
constexpr int kDispatcherInterval = 10000;

// The focus has gone to another control of the window, not to a popup or another window.
bool leavesForAnotherControl(const QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

const QMouseEvent* leftButtonEvent(const QEvent* event, QEvent::Type type) {
    if (event->type() != type)
        return nullptr;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton ? mouse : nullptr;
}

} // namespace

ConsoleWindow::ConsoleWindow()
    : ConsoleWindow(Options{}) {}

ConsoleWindow::ConsoleWindow(Options options)
    : Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , Timer3(new QTimer(this))
    , m_options(std::move(options))
    , m_host(this, kApplicationTitle)
    , m_ui(this)
    , m_console(*this, m_host, m_options.clock ? *m_options.clock : m_systemClock,
                m_options.settingsPath) {
    setWindowIcon(ConsoleTray::consoleIcon());
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer2->setObjectName("Timer2");
    Timer2->setSingleShot(true);
    Timer2->setInterval(1);
    Timer3->setObjectName("Timer3");
    Timer3->setInterval(kDispatcherInterval);
    connectHandlers();
    connectTray();
    runGuarded(this, m_host.title(), [this] { m_console.FormCreate(); });
}

void ConsoleWindow::guarded(Handler handler) {
    runGuarded(this, m_host.title(), [this, handler] { (this->*handler)(); });
}

std::function<void()> ConsoleWindow::handlerSlot(Handler handler) {
    return [this, handler] {
        guarded(handler);
    };
}

void ConsoleWindow::connectHandlers() {
    connect(m_ui.clbDB, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            guarded(&ConsoleWindow::clbDBClick);
    });
    m_ui.clbDB->viewport()->installEventFilter(this);
    connect(m_ui.RadioPlanuriItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            guarded(&ConsoleWindow::clbDBClick);
    });
    connect(m_ui.cbToate, &QCheckBox::toggled, this, handlerSlot(&ConsoleWindow::cbToateClick));
    connect(m_ui.cbNet, &QCheckBox::toggled, this, handlerSlot(&ConsoleWindow::cbNetClick));
    connect(m_ui.sbSave, &QToolButton::clicked, this, handlerSlot(&ConsoleWindow::sbSaveClick));
    connect(m_ui.sbSterge, &QToolButton::clicked, this, handlerSlot(&ConsoleWindow::sbStergeClick));
    connect(m_ui.sbBackup, &QToolButton::clicked, this, handlerSlot(&ConsoleWindow::sbBackupClick));
    connect(m_ui.SpeedButton1, &QToolButton::clicked, this,
            handlerSlot(&ConsoleWindow::SpeedButton1Click));
    for (QWidget* control : QList<QWidget*>{m_ui.cbToate, m_ui.ComboBox1, m_ui.ComboBox2})
        control->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, handlerSlot(&ConsoleWindow::Timer1Timer));
    connect(Timer2, &QTimer::timeout, this, handlerSlot(&ConsoleWindow::Timer2Timer));
    connect(Timer3, &QTimer::timeout, this, handlerSlot(&ConsoleWindow::Timer3Timer));
}

void ConsoleWindow::connectTray() {
    connect(m_tray.Help1, &QAction::triggered, this, handlerSlot(&ConsoleWindow::Help1Click));
    connect(m_tray.Db1, &QAction::triggered, this, handlerSlot(&ConsoleWindow::Db1Click));
    connect(m_tray.BKPRestore1, &QAction::triggered, this,
            handlerSlot(&ConsoleWindow::BKPRestore1Click));
    connect(m_tray.start1, &QAction::triggered, this, handlerSlot(&ConsoleWindow::start1Click));
    connect(m_tray.iesire1, &QAction::triggered, this, handlerSlot(&ConsoleWindow::iesire1Click));
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui.clbDB->viewport())
        followDatabaseClick(event);
    if (leavesForAnotherControl(event)) {
        if (watched == m_ui.cbToate)
            guarded(&ConsoleWindow::cbToateExit);
        else if (watched == m_ui.ComboBox1)
            guarded(&ConsoleWindow::ComboBox1Exit);
        else if (watched == m_ui.ComboBox2)
            guarded(&ConsoleWindow::ComboBox2Exit);
    }
    return QWidget::eventFilter(watched, event);
}

// A press anywhere on an item, its check box included, selects it quietly; the click handler runs
// once the release has been handled, so that it sees a tick the release has just changed.
void ConsoleWindow::followDatabaseClick(const QEvent* event) {
    if (const QMouseEvent* press = leftButtonEvent(event, QEvent::MouseButtonPress)) {
        QListWidgetItem* item = m_ui.clbDB->itemAt(press->position().toPoint());
        m_databasePressed = item != nullptr;
        if (m_databasePressed) {
            const QSignalBlocker quiet(m_ui.clbDB);
            m_ui.clbDB->setCurrentItem(item);
        }
    } else if (leftButtonEvent(event, QEvent::MouseButtonRelease) && m_databasePressed) {
        m_databasePressed = false;
        QMetaObject::invokeMethod(
            this, [this] { guarded(&ConsoleWindow::clbDBClick); }, Qt::QueuedConnection);
    }
}

// The plan editor.

std::string ConsoleWindow::selectedDatabaseName() const {
    const QListWidgetItem* item = m_ui.clbDB->currentItem();
    if (item == nullptr)
        throw std::runtime_error(kNoSelection);
    return item->data(kNameRole).toByteArray().toStdString();
}

bool ConsoleWindow::selectedDatabaseTicked() const {
    return m_ui.clbDB->currentItem()->checkState() == Qt::Checked;
}

void ConsoleWindow::clbDBClick() {
    if (m_ui.clbDB->count() == 0)
        return;
    setPlanChoiceBold(false);
    const std::string dbName = selectedDatabaseName();
    m_ui.Label2->setText(QString::fromStdString(dbName));
    m_ui.Label2->adjustSize();
    if (selectedDatabaseTicked()) {
        setEditorEnabled(true);
        setPlanChoiceBold(m_console.plans().hasPlanFor(dbName));
        const std::size_t shown = m_console.plans().FindPlan(dbName, m_ui.chosenPlanNo());
        showPlan(shown == 0 ? TpDataBase{} : m_console.plans().at(shown));
    } else {
        showPlan(TpDataBase{});
        setEditorEnabled(false);
    }
    m_host.processPendingMessages();
}

// Days Monday first, then "Zilnic", whose change runs its rule, then the time.
void ConsoleWindow::showPlan(const TpDataBase& plan) {
    const auto days = m_ui.weekdays();
    for (std::size_t day = 0; day < days.size(); ++day)
        days[day]->setChecked(plan.Days[day]);
    m_ui.cbToate->setChecked(plan.Daily);
    m_ui.ComboBox1->setEditText(QString::fromStdString(plan.Hour));
    m_ui.ComboBox2->setEditText(QString::fromStdString(plan.Minute));
}

TpDataBase ConsoleWindow::planOfControls() const {
    TpDataBase plan;
    plan.PlanNo = m_ui.chosenPlanNo();
    plan.DbName = selectedDatabaseName();
    const auto days = m_ui.weekdays();
    for (std::size_t day = 0; day < days.size(); ++day)
        plan.Days[day] = days[day]->isChecked();
    plan.Daily = m_ui.cbToate->isChecked();
    plan.Hour = m_ui.ComboBox1->currentText().toStdString();
    plan.Minute = m_ui.ComboBox2->currentText().toStdString();
    return plan;
}

void ConsoleWindow::setEditorEnabled(bool enabled) {
    for (QWidget* control : QList<QWidget*>{m_ui.sbSave, m_ui.sbSterge, m_ui.sbBackup,
                                            m_ui.ComboBox1, m_ui.ComboBox2, m_ui.cbToate})
        control->setEnabled(enabled);
    for (QCheckBox* day : m_ui.weekdays())
        day->setEnabled(enabled);
}

void ConsoleWindow::setPlanChoiceBold(bool bold) {
    QFont font = m_ui.RadioPlanuri->font();
    font.setBold(bold);
    m_ui.RadioPlanuri->setFont(font);
}

void ConsoleWindow::cbToateClick() {
    const auto days = m_ui.weekdays();
    if (!m_ui.cbToate->isChecked()) {
        for (QCheckBox* day : days)
            day->setEnabled(true);
        return;
    }
    for (QCheckBox* day : days)
        day->setChecked(true);
    for (QCheckBox* day : days)
        day->setEnabled(false);
}

void ConsoleWindow::cbToateExit() {
    for (QCheckBox* day : m_ui.weekdays())
        day->setEnabled(true);
}

void ConsoleWindow::checkTimeBox(QComboBox* box, int highest) {
    const QString checked =
        QString::fromStdString(checkedTimeText(box->currentText().toStdString(), highest));
    if (checked != box->currentText())
        box->setEditText(checked);
}

void ConsoleWindow::ComboBox1Exit() {
    checkTimeBox(m_ui.ComboBox1, 23);
}

void ConsoleWindow::ComboBox2Exit() {
    checkTimeBox(m_ui.ComboBox2, 59);
}

void ConsoleWindow::sbSaveClick() {
    m_console.savePlan(planOfControls());
}

void ConsoleWindow::sbStergeClick() {
    showPlan(TpDataBase{});
    sbSaveClick();
}

void ConsoleWindow::sbBackupClick() {
    m_host.processPendingMessages();
    m_console.BackupInstant(selectedDatabaseName());
    endWhenNoJobRuns();
}

void ConsoleWindow::cbNetClick() {
    const bool ticked = m_ui.cbNet->isChecked();
    m_ui.edtCaleNet->setEnabled(ticked);
    m_ui.Label6->setEnabled(ticked);
    m_ui.cbMove->setEnabled(ticked);
}

// Timers, the menu and the lifetime.

void ConsoleWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    guarded(&ConsoleWindow::FormShow);
}

void ConsoleWindow::FormShow() {
    m_console.schedule().startMinuteChecks();
    if (!Timer1->isActive())
        armMinuteTimer();
}

void ConsoleWindow::armMinuteTimer() {
    Timer1->start(m_console.schedule().minutes().delayUntilNextTick());
}

void ConsoleWindow::Timer1Timer() {
    armMinuteTimer();
    m_console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Minute);
}

void ConsoleWindow::Timer2Timer() {
    toNotificationArea();
    Timer2->stop();
}

void ConsoleWindow::Timer3Timer() {
    m_console.schedule().RunNextQueued();
    endWhenNoJobRuns();
}

bool ConsoleWindow::hasNotificationArea() const {
    return m_options.notificationArea.value_or(ConsoleTray::notificationAreaPresent());
}

// Where there is no notification area the window is only minimised, so that it can come back.
void ConsoleWindow::toNotificationArea() {
    if (!hasNotificationArea()) {
        showMinimized();
        return;
    }
    m_tray.ensureShown();
    hide();
}

void ConsoleWindow::fromNotificationArea() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void ConsoleWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && hasNotificationArea()) {
        // Hiding inside the state change itself confuses some window managers.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                toNotificationArea();
        });
    }
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(FormCloseQuery());
}

bool ConsoleWindow::FormCloseQuery() {
    toNotificationArea();
    return m_console.ExitRequested;
}

void ConsoleWindow::Help1Click() {
    m_host.showMessage(kHelpText);
}

void ConsoleWindow::SpeedButton1Click() {
    Help1Click();
}

void ConsoleWindow::startCompanion(const QString& name) const {
    const QString folder = m_options.programFolder.isEmpty()
                               ? QCoreApplication::applicationDirPath()
                               : m_options.programFolder;
    // A companion that is missing or does not start is not reported.
    QProcess::startDetached(QDir(folder).filePath(name + kProgramSuffix), {});
}

void ConsoleWindow::Db1Click() {
    startCompanion("Db");
}

void ConsoleWindow::BKPRestore1Click() {
    startCompanion("KorvaneRestore");
}

void ConsoleWindow::start1Click() {
    fromNotificationArea();
    m_console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Start);
}

void ConsoleWindow::iesire1Click() {
    m_console.ExitRequested = true;
    close();
    endWhenNoJobRuns();
}

void ConsoleWindow::EndSession() {
    m_console.ExitRequested = true;
    endWhenNoJobRuns();
}

// A way out taken while a job runs ends the program when the job has returned: the job's
// connection and archive are never pulled away under it.
void ConsoleWindow::endWhenNoJobRuns() {
    if (!m_console.ExitRequested || m_ended || m_console.job().jobRunning() ||
        m_host.longOperationRunning())
        return;
    m_ended = true;
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    m_tray.remove();
    emit programEnded();
}

// What the engine reads and sets.

std::string ConsoleWindow::backupFolder() const {
    return m_ui.edtCalebak->text().toStdString();
}

bool ConsoleWindow::networkCopyTicked() const {
    return m_ui.cbNet->isChecked();
}

std::string ConsoleWindow::networkFolder() const {
    return m_ui.edtCaleNet->text().toStdString();
}

bool ConsoleWindow::networkOnlyTicked() const {
    return m_ui.cbMove->isChecked();
}

std::vector<DatabaseItem> ConsoleWindow::databaseItems() const {
    std::vector<DatabaseItem> items;
    for (int row = 0; row < m_ui.clbDB->count(); ++row) {
        const QListWidgetItem* item = m_ui.clbDB->item(row);
        items.push_back(
            {item->data(kNameRole).toByteArray().toStdString(), item->checkState() == Qt::Checked});
    }
    return items;
}

void ConsoleWindow::setDispatcherTimerEnabled(bool enabled) {
    if (!enabled)
        Timer3->stop();
    else if (!Timer3->isActive()) // enabling a running timer does not restart its interval
        Timer3->start();
}

void ConsoleWindow::setBackupFolder(const std::string& text) {
    m_ui.edtCalebak->setText(QString::fromStdString(text));
    m_ui.edtCalebak->setCursorPosition(0);
}

void ConsoleWindow::setNetworkFolder(const std::string& text) {
    m_ui.edtCaleNet->setText(QString::fromStdString(text));
    m_ui.edtCaleNet->setCursorPosition(0);
}

void ConsoleWindow::setNetworkCopyTicked(bool ticked) {
    m_ui.cbNet->setChecked(ticked);
}

void ConsoleWindow::setNetworkOnlyTicked(bool ticked) {
    m_ui.cbMove->setChecked(ticked);
}

void ConsoleWindow::setDatabaseItems(const StringList& names) {
    const QSignalBlocker quiet(m_ui.clbDB);
    m_ui.clbDB->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_ui.clbDB);
        item->setData(kNameRole, QByteArray::fromStdString(name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_ui.clbDB->setCurrentRow(-1);
}

void ConsoleWindow::tickDatabase(std::size_t index) {
    m_ui.clbDB->item(static_cast<int>(index))->setCheckState(Qt::Checked);
}

void ConsoleWindow::selectDatabase(std::size_t index) {
    // Selecting by program is not a click.
    const QSignalBlocker quiet(m_ui.clbDB);
    m_ui.clbDB->setCurrentRow(static_cast<int>(index));
}

void ConsoleWindow::enableMinimiseTimer() {
    Timer2->start();
}

} // namespace korvane::console
