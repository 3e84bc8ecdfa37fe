#include "console/ui/TForm1.h"

#include "common/NameRefusal.h"
#include "common/WholeNumber.h"
#include "console/engine/PlanArea.h"
#include "platform/qt/ErrorGuard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QProcess>

#include <algorithm>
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

const char* onOff(bool on) {
    return on ? "1" : "0";
}

// The exit check of a time box: a number above the highest becomes "00", a single digit gets its
// leading zero, any other number stays as typed.
QString checkedTimeText(const QString& text, int highest) {
    const std::optional<int> number = ParseWholeNumber(text.toStdString());
    if (!number)
        throw std::runtime_error("'" + text.toStdString() + "' nu este un numar intreg.");
    if (*number > highest)
        return "00";
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return "0" + text;
    return text;
}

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

TForm1::TForm1()
    : TForm1(Options{}) {}

TForm1::TForm1(Options options)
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

void TForm1::guarded(Handler handler) {
    runGuarded(this, m_host.title(), [this, handler] { (this->*handler)(); });
}

std::function<void()> TForm1::handlerSlot(Handler handler) {
    return [this, handler] {
        guarded(handler);
    };
}

void TForm1::connectHandlers() {
    connect(m_ui.clbDB, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            guarded(&TForm1::clbDBClick);
    });
    m_ui.clbDB->viewport()->installEventFilter(this);
    connect(m_ui.RadioPlanuriItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            guarded(&TForm1::clbDBClick);
    });
    connect(m_ui.cbToate, &QCheckBox::toggled, this, handlerSlot(&TForm1::cbToateClick));
    connect(m_ui.cbNet, &QCheckBox::toggled, this, handlerSlot(&TForm1::cbNetClick));
    connect(m_ui.sbSave, &QToolButton::clicked, this, handlerSlot(&TForm1::sbSaveClick));
    connect(m_ui.sbSterge, &QToolButton::clicked, this, handlerSlot(&TForm1::sbStergeClick));
    connect(m_ui.sbBackup, &QToolButton::clicked, this, handlerSlot(&TForm1::sbBackupClick));
    connect(m_ui.SpeedButton1, &QToolButton::clicked, this,
            handlerSlot(&TForm1::SpeedButton1Click));
    for (QWidget* control : QList<QWidget*>{m_ui.cbToate, m_ui.ComboBox1, m_ui.ComboBox2})
        control->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, handlerSlot(&TForm1::Timer1Timer));
    connect(Timer2, &QTimer::timeout, this, handlerSlot(&TForm1::Timer2Timer));
    connect(Timer3, &QTimer::timeout, this, handlerSlot(&TForm1::Timer3Timer));
}

void TForm1::connectTray() {
    connect(m_tray.Help1, &QAction::triggered, this, handlerSlot(&TForm1::Help1Click));
    connect(m_tray.Db1, &QAction::triggered, this, handlerSlot(&TForm1::Db1Click));
    connect(m_tray.BKPRestore1, &QAction::triggered, this, handlerSlot(&TForm1::BKPRestore1Click));
    connect(m_tray.start1, &QAction::triggered, this, handlerSlot(&TForm1::start1Click));
    connect(m_tray.iesire1, &QAction::triggered, this, handlerSlot(&TForm1::iesire1Click));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui.clbDB->viewport())
        followDatabaseClick(event);
    if (leavesForAnotherControl(event)) {
        if (watched == m_ui.cbToate)
            guarded(&TForm1::cbToateExit);
        else if (watched == m_ui.ComboBox1)
            guarded(&TForm1::ComboBox1Exit);
        else if (watched == m_ui.ComboBox2)
            guarded(&TForm1::ComboBox2Exit);
    }
    return QWidget::eventFilter(watched, event);
}

// A press anywhere on an item, its check box included, selects it quietly; the click handler runs
// once the release has been handled, so that it sees a tick the release has just changed.
void TForm1::followDatabaseClick(const QEvent* event) {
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
            this, [this] { guarded(&TForm1::clbDBClick); }, Qt::QueuedConnection);
    }
}

// The plan editor.

std::string TForm1::selectedDatabaseName() const {
    const QListWidgetItem* item = m_ui.clbDB->currentItem();
    if (item == nullptr)
        throw std::runtime_error(kNoSelection);
    return item->data(kNameRole).toByteArray().toStdString();
}

bool TForm1::selectedDatabaseTicked() const {
    return m_ui.clbDB->currentItem()->checkState() == Qt::Checked;
}

bool TForm1::hasPlans(const std::string& dbName) const {
    const Plans& plans = m_console.plans();
    return std::any_of(plans.begin(), plans.end(), [&](const TpDataBase& record) {
        return record.DbName == dbName && !record.isEmpty();
    });
}

void TForm1::clbDBClick() {
    if (m_ui.clbDB->count() == 0)
        return;
    setPlanChoiceBold(false);
    const std::string dbName = selectedDatabaseName();
    m_ui.Label2->setText(QString::fromStdString(dbName));
    m_ui.Label2->adjustSize();
    if (selectedDatabaseTicked()) {
        setEditorEnabled(true);
        setPlanChoiceBold(hasPlans(dbName));
        const std::size_t shown = m_console.plans().FindPlan(dbName, m_ui.chosenPlanNo());
        showPlan(shown == 0 ? TpDataBase{} : m_console.plans().at(shown));
    } else {
        showPlan(TpDataBase{});
        setEditorEnabled(false);
    }
    m_host.processPendingMessages();
}

// Days Monday first, then "Zilnic", whose change runs its rule, then the time.
void TForm1::showPlan(const TpDataBase& plan) {
    const auto days = m_ui.weekdays();
    for (std::size_t day = 0; day < days.size(); ++day)
        days[day]->setChecked(plan.Days[day]);
    m_ui.cbToate->setChecked(plan.Daily);
    m_ui.ComboBox1->setEditText(QString::fromStdString(plan.Hour));
    m_ui.ComboBox2->setEditText(QString::fromStdString(plan.Minute));
}

TpDataBase TForm1::planOfControls() const {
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

void TForm1::setEditorEnabled(bool enabled) {
    for (QWidget* control : QList<QWidget*>{m_ui.sbSave, m_ui.sbSterge, m_ui.sbBackup,
                                            m_ui.ComboBox1, m_ui.ComboBox2, m_ui.cbToate})
        control->setEnabled(enabled);
    for (QCheckBox* day : m_ui.weekdays())
        day->setEnabled(enabled);
}

void TForm1::setPlanChoiceBold(bool bold) {
    QFont font = m_ui.RadioPlanuri->font();
    font.setBold(bold);
    m_ui.RadioPlanuri->setFont(font);
}

void TForm1::cbToateClick() {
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

void TForm1::cbToateExit() {
    for (QCheckBox* day : m_ui.weekdays())
        day->setEnabled(true);
}

void TForm1::checkTimeBox(QComboBox* box, int highest) {
    const QString checked = checkedTimeText(box->currentText(), highest);
    if (checked != box->currentText())
        box->setEditText(checked);
}

void TForm1::ComboBox1Exit() {
    checkTimeBox(m_ui.ComboBox1, 23);
}

void TForm1::ComboBox2Exit() {
    checkTimeBox(m_ui.ComboBox2, 59);
}

void TForm1::sbSaveClick() {
    const TpDataBase plan = planOfControls();
    // Its line would read back as two at the next start, and the plan would be lost.
    if (const std::optional<std::string> why = WhyNotInASettingsLine(plan.DbName)) {
        m_host.showMessage("Planul nu a fost salvat: numele bazei de date " + *why + ".");
        return;
    }
    Settings& settings = m_console.settings();
    SetSetting(settings, "CaleBAK", backupFolder());
    SetSetting(settings, "CaleBAKNet", networkFolder());
    SetSetting(settings, "Net", onOff(m_ui.cbNet->isChecked()));
    SetSetting(settings, "NetOnly", onOff(m_ui.cbMove->isChecked()));
    SavePlan(settings, m_console.settingsPath(), m_console.plans(), plan, [this] { clbDBClick(); });
    clbDBClick();
}

void TForm1::sbStergeClick() {
    showPlan(TpDataBase{});
    sbSaveClick();
}

void TForm1::sbBackupClick() {
    m_host.processPendingMessages();
    m_console.BackupInstant(selectedDatabaseName());
    endWhenNoJobRuns();
}

void TForm1::cbNetClick() {
    const bool ticked = m_ui.cbNet->isChecked();
    m_ui.edtCaleNet->setEnabled(ticked);
    m_ui.Label6->setEnabled(ticked);
    m_ui.cbMove->setEnabled(ticked);
}

// Timers, the menu and the lifetime.

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    guarded(&TForm1::FormShow);
}

void TForm1::FormShow() {
    m_console.schedule().startMinuteChecks();
    if (!Timer1->isActive())
        armMinuteTimer();
}

void TForm1::armMinuteTimer() {
    Timer1->start(m_console.schedule().minutes().delayUntilNextTick());
}

void TForm1::Timer1Timer() {
    armMinuteTimer();
    m_console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Minute);
}

void TForm1::Timer2Timer() {
    toNotificationArea();
    Timer2->stop();
}

void TForm1::Timer3Timer() {
    m_console.schedule().RunNextQueued();
    endWhenNoJobRuns();
}

bool TForm1::hasNotificationArea() const {
    return m_options.notificationArea.value_or(ConsoleTray::notificationAreaPresent());
}

// Where there is no notification area the window is only minimised, so that it can come back.
void TForm1::toNotificationArea() {
    if (!hasNotificationArea()) {
        showMinimized();
        return;
    }
    m_tray.ensureShown();
    hide();
}

void TForm1::fromNotificationArea() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && hasNotificationArea()) {
        // Hiding inside the state change itself confuses some window managers.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                toNotificationArea();
        });
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->setAccepted(FormCloseQuery());
}

bool TForm1::FormCloseQuery() {
    toNotificationArea();
    return m_console.ExitRequested;
}

void TForm1::Help1Click() {
    m_host.showMessage(kHelpText);
}

void TForm1::SpeedButton1Click() {
    Help1Click();
}

void TForm1::startCompanion(const QString& name) const {
    const QString folder = m_options.programFolder.isEmpty()
                               ? QCoreApplication::applicationDirPath()
                               : m_options.programFolder;
    // A companion that is missing or does not start is not reported.
    QProcess::startDetached(QDir(folder).filePath(name + kProgramSuffix), {});
}

void TForm1::Db1Click() {
    startCompanion("Db");
}

void TForm1::BKPRestore1Click() {
    startCompanion("KorvaneRestore");
}

void TForm1::start1Click() {
    fromNotificationArea();
    m_console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Start);
}

void TForm1::iesire1Click() {
    m_console.ExitRequested = true;
    close();
    endWhenNoJobRuns();
}

void TForm1::EndSession() {
    m_console.ExitRequested = true;
    endWhenNoJobRuns();
}

// A way out taken while a job runs ends the program when the job has returned: the job's
// connection and archive are never pulled away under it.
void TForm1::endWhenNoJobRuns() {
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

std::string TForm1::backupFolder() const {
    return m_ui.edtCalebak->text().toStdString();
}

bool TForm1::networkCopyTicked() const {
    return m_ui.cbNet->isChecked();
}

std::string TForm1::networkFolder() const {
    return m_ui.edtCaleNet->text().toStdString();
}

bool TForm1::networkOnlyTicked() const {
    return m_ui.cbMove->isChecked();
}

std::vector<DatabaseItem> TForm1::databaseItems() const {
    std::vector<DatabaseItem> items;
    for (int row = 0; row < m_ui.clbDB->count(); ++row) {
        const QListWidgetItem* item = m_ui.clbDB->item(row);
        items.push_back(
            {item->data(kNameRole).toByteArray().toStdString(), item->checkState() == Qt::Checked});
    }
    return items;
}

void TForm1::setDispatcherTimerEnabled(bool enabled) {
    if (!enabled)
        Timer3->stop();
    else if (!Timer3->isActive()) // enabling a running timer does not restart its interval
        Timer3->start();
}

void TForm1::setBackupFolder(const std::string& text) {
    m_ui.edtCalebak->setText(QString::fromStdString(text));
    m_ui.edtCalebak->setCursorPosition(0);
}

void TForm1::setNetworkFolder(const std::string& text) {
    m_ui.edtCaleNet->setText(QString::fromStdString(text));
    m_ui.edtCaleNet->setCursorPosition(0);
}

void TForm1::setNetworkCopyTicked(bool ticked) {
    m_ui.cbNet->setChecked(ticked);
}

void TForm1::setNetworkOnlyTicked(bool ticked) {
    m_ui.cbMove->setChecked(ticked);
}

void TForm1::setDatabaseItems(const StringList& names) {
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

void TForm1::tickDatabase(std::size_t index) {
    m_ui.clbDB->item(static_cast<int>(index))->setCheckState(Qt::Checked);
}

void TForm1::selectDatabase(std::size_t index) {
    // Selecting by program is not a click.
    const QSignalBlocker quiet(m_ui.clbDB);
    m_ui.clbDB->setCurrentRow(static_cast<int>(index));
}

void TForm1::enableMinimiseTimer() {
    Timer2->start();
}

} // namespace korvane::console
