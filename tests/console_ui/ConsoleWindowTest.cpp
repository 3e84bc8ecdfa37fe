#include "console/ui/ConsoleWindow.h"

#include "platform/qt/MessageBoxes.h"
#include "tests/support/Controls.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

using namespace korvane;
using namespace korvane::console;
using namespace korvane::testing;

namespace {

// Monday 13 March 2006, 22:30:00.
const LocalTime kMonday2230{2006, 3, 13, 22, 30, 0, 1};
const char* const kSuccess = "Backup-ul a fost realizat cu succes.";
const char* const kFailure = "A intervenit o eroare. Verificati parametrii!";
const char* const kNoSelection = "Nu este selectata nicio baza de date.";

QTimer* timer(ConsoleWindow& form, const char* name) {
    return control<QTimer>(form, name);
}

// The console window on a settings file of its own, against the shared stand-in server, with a
// clock the test sets. The list holds ARHIVA, SALES and STOCK, in this order.
class ConsoleUnderTest {
public:
    // backupFolder: the bytes of CaleBAK after the test's folder.
    ConsoleUnderTest(const StandinServer& server, const std::vector<std::string>& lines,
                     std::optional<bool> notificationArea = false,
                     const std::string& backupFolder = "bak/")
        : clock(kMonday2230) {
        std::string text = head(server, backupFolder);
        for (const std::string& line : lines)
            text += line + "\r\n";
        writeBytes(iniPath(), text);
        form = std::make_unique<ConsoleWindow>(options(notificationArea));
    }

    ConsoleWindow::Options options(std::optional<bool> notificationArea = false) {
        ConsoleWindow::Options options;
        options.settingsPath = iniPath();
        options.clock = &clock;
        options.programFolder = QString::fromStdString(folder.path());
        options.notificationArea = notificationArea;
        return options;
    }

    // The lines every settings file here begins with.
    std::string head(const StandinServer& server, const std::string& backupFolder = "bak/") const {
        return "Server=" + server.serverName() +
               "\r\nUser=sa\r\nParola=\r\nCaleBAK=" + folder.file(backupFolder) + "\r\n";
    }
    std::string iniPath() const { return folder.file("backup.ini"); }
    std::string iniText() const { return readBytes(iniPath()); }
    const ConsoleControls& ui() const { return form->controls(); }

    void select(const QString& name) const {
        const auto found = ui().clbDB->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        ui().clbDB->setCurrentItem(found.first());
    }
    void choosePlan(int planNo) const { ui().RadioPlanuriItems->button(planNo - 1)->click(); }
    // "1110000" and the Daily flag: the ticks of the day boxes and of "Zilnic".
    QString ticks() const {
        QString result;
        for (QCheckBox* day : ui().weekdays())
            result += day->isChecked() ? '1' : '0';
        return result + (ui().cbToate->isChecked() ? '1' : '0');
    }
    QString enabledDays() const {
        QString result;
        for (QCheckBox* day : ui().weekdays())
            result += day->isEnabled() ? '1' : '0';
        return result;
    }
    // The window in front, as the operator has it after "Start".
    void showActive() const {
        timer(*form, "Timer2")->stop();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // The operator brings the window up, selects SALES and types into a time box.
    void typeIntoTimeBoxOfSales(QComboBox* box, const QString& text) const {
        showActive();
        select("SALES");
        box->setFocus();
        box->setEditText({});
        QTest::keyClicks(box, text);
    }
    std::string archiveOf(const std::string& dbName, const std::string& stamp) const {
        return folder.file("bak/" + dbName + "/" + dbName + stamp + ".zip");
    }

    TemporaryFolder folder;
    ManualClock clock;
    std::unique_ptr<ConsoleWindow> form;
};

// Runs action once from the window's message handling while a backup job is under way.
void whileJobRuns(ConsoleWindow& form, std::function<void()> action) {
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [poll, &form, action] {
        if (!form.console().job().jobRunning())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(0);
}

// Counts the runs of the list's click handler.
class ClickCountingForm : public ConsoleWindow {
public:
    using ConsoleWindow::ConsoleWindow;
    void clbDBClick() override {
        ++clicks;
        ConsoleWindow::clbDBClick();
    }
    int clicks = 0;
};

// The middle of the check box the list draws for an item.
QPoint checkBoxOf(QListWidget* list, QListWidgetItem* item) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    return list->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list)
        .center();
}

QStringList errorsShown() {
    QStringList texts;
    for (const MessageBoxes::Shown& box : MessageBoxes::shown())
        if (box.kind == MessageBoxes::Kind::Error)
            texts << box.text;
    return texts;
}

void makeProgram(const std::string& path) {
    writeBytes(path, "#!/bin/sh\necho \"$#\" > \"$0.started\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace

class ConsoleWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> m_server;

    const StandinServer& server() const { return *m_server; }

private slots:
    void initTestCase() {
        korvane::testing::scriptMessageBoxes();
        m_server = std::make_unique<StandinServer>(
            StandinOptions{.databases = {"SALES", "STOCK", "ARHIVA"}});
    }
    void init() {
        MessageBoxes::clearShown();
        server().setFaults({});
    }

    // The plan editor.

    void selectingADatabaseShowsItsPlan_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("planNo");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("editorEnabled");
        QTest::addColumn<bool>("bold");

        const auto row = [](const char* name, const char* database, int planNo, const char* ticks,
                            const char* hour, const char* minute, bool editorEnabled, bool bold) {
            QTest::newRow(name) << QString(database) << planNo << QString(ticks) << QString(hour)
                                << QString(minute) << editorEnabled << bold;
        };
        row("ticked, plan 1", "SALES", 1, "11111000", "22", "30", true, true);
        row("ticked, plan 2", "SALES", 2, "00000100", "7", "05", true, true);
        row("ticked, a plan number without a record", "SALES", 3, "00000000", "00", "00", true,
            true);
        row("ticked, only an empty plan", "STOCK", 1, "00000000", "00", "00", true, false);
        row("not ticked", "ARHIVA", 1, "00000000", "00", "00", false, false);
    }

    void selectingADatabaseShowsItsPlan() {
        QFETCH(QString, database);
        QFETCH(int, planNo);
        QFETCH(QString, ticks);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(bool, editorEnabled);
        QFETCH(bool, bold);
        ConsoleUnderTest console(server(),
                                 {"[BAZE]", "1#SALES,1,1,1,1,1,0,0,0,22,30",
                                  "2#SALES,0,0,0,0,0,1,0,0,7,05", "1#STOCK,0,0,0,0,0,0,0,0,00,00"});
        console.select(database);
        console.choosePlan(planNo);

        const ConsoleControls& ui = console.ui();
        QCOMPARE(ui.Label2->text(), database);
        QCOMPARE(console.ticks(), ticks);
        QCOMPARE(ui.ComboBox1->currentText(), hour);
        QCOMPARE(ui.ComboBox2->currentText(), minute);
        const QString allDays = editorEnabled ? "1111111" : "0000000";
        QCOMPARE(console.enabledDays(), allDays);
        for (QWidget* control : QList<QWidget*>{ui.cbToate, ui.ComboBox1, ui.ComboBox2, ui.sbSave,
                                                ui.sbSterge, ui.sbBackup})
            QCOMPARE(control->isEnabled(), editorEnabled);
        QCOMPARE(ui.RadioPlanuri->font().bold(), bold);
        QCOMPARE(ui.RadioPlanuriItems->button(4)->font().bold(), bold);
    }

    // With ARHIVA selected at start; SALES ticked with a plan, STOCK not ticked.
    void theListSelectsOnEveryClickAndTicksOnlyOnTheBox_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("shownDays");
        QTest::addColumn<int>("clicks");

        const auto row = [](const char* input, const char* database, const char* ticked,
                            const char* shownDays, int clicks) {
            QTest::newRow(input) << QString(input) << QString(database) << QString(ticked)
                                 << QString(shownDays) << clicks;
        };
        row("name of SALES", "SALES", "-+-", "11111000", 1);
        row("box of SALES", "SALES", "---", "00000000", 1);
        row("box of STOCK", "STOCK", "-++", "00000000", 1);
        row("box of ARHIVA", "ARHIVA", "++-", "00000000", 1);
        row("name of ARHIVA", "ARHIVA", "-+-", "00000000", 1);
        row("down key", "SALES", "-+-", "11111000", 1);
        row("space key", "ARHIVA", "++-", "00000000", 0);
    }

    void theListSelectsOnEveryClickAndTicksOnlyOnTheBox() {
        QFETCH(QString, input);
        QFETCH(QString, database);
        QFETCH(QString, ticked);
        QFETCH(QString, shownDays);
        QFETCH(int, clicks);
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,1,1,1,1,0,0,0,22,30"});
        console.form.reset(); // one window at a time holds the schedule of a backup.ini
        auto* form = new ClickCountingForm(console.options());
        console.form.reset(form);
        console.showActive();
        QListWidget* list = console.ui().clbDB;
        QCOMPARE(list->currentItem()->text(), QString("ARHIVA"));

        const QStringList words = input.split(' ');
        if (words.last() == "key") {
            list->setFocus();
            QTest::keyClick(list, words.first() == "down" ? Qt::Key_Down : Qt::Key_Space);
        } else {
            QListWidgetItem* item = list->findItems(words.last(), Qt::MatchExactly).first();
            const QPoint where = words.first() == "box" ? checkBoxOf(list, item)
                                                        : list->visualItemRect(item).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
        }
        QCoreApplication::processEvents();

        QCOMPARE(list->currentItem()->text(), database);
        QString ticks;
        for (int row = 0; row < list->count(); ++row)
            ticks += list->item(row)->checkState() == Qt::Checked ? '+' : '-';
        QCOMPARE(ticks, ticked);
        QCOMPARE(form->clicks, clicks);
        if (clicks > 0) {
            QCOMPARE(console.ui().Label2->text(), database);
            QCOMPARE(console.ticks(), shownDays);
            QCOMPARE(console.ui().sbSave->isEnabled(),
                     list->currentItem()->checkState() == Qt::Checked);
        }
    }

    void startUpTicksPlannedDatabasesAndShowsTheFirst() {
        ConsoleUnderTest console(server(),
                                 {"[BAZE]", "1#SALES,1,1,1,1,1,0,0,0,22,30",
                                  "1#GONE,1,0,0,0,0,0,0,0,01,00", "1#stock,1,0,0,0,0,0,0,0,01,00"});
        const std::vector<DatabaseItem> items = console.form->databaseItems();
        QCOMPARE(items.size(), std::size_t{3});
        QCOMPARE(items[0].name + (items[0].ticked ? "+" : "-"), std::string("ARHIVA-"));
        QCOMPARE(items[1].name + (items[1].ticked ? "+" : "-"), std::string("SALES+"));
        QCOMPARE(items[2].name + (items[2].ticked ? "+" : "-"), std::string("STOCK-"));
        QCOMPARE(console.ui().clbDB->currentRow(), 0);
        QCOMPARE(console.ui().Label2->text(), QString("ARHIVA"));
        QVERIFY(!console.ui().sbSave->isEnabled());
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void zilnicTicksAndGreysTheDaysUntilTheFocusLeavesIt() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,1,0,0,0,0,0,22,30"});
        console.showActive();
        console.select("SALES");
        const ConsoleControls& ui = console.ui();

        QTest::mouseClick(ui.cbToate, Qt::LeftButton);
        QCOMPARE(console.ticks(), QString("11111111"));
        QCOMPARE(console.enabledDays(), QString("0000000"));

        ui.ComboBox1->setFocus();
        QCOMPARE(console.enabledDays(), QString("1111111"));
        QCOMPARE(console.ticks(), QString("11111111"));

        ui.cbMarti->click();
        ui.cbToate->click();
        QCOMPARE(console.ticks(), QString("10111110"));
        QCOMPARE(console.enabledDays(), QString("1111111"));
    }

    void leavingATimeBoxChecksItsText_data() {
        QTest::addColumn<bool>("hourBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");

        const auto row = [](const char* name, bool hourBox, const char* typed, const char* after) {
            QTest::newRow(name) << hourBox << QString(typed) << QString(after);
        };
        row("hour 7", true, "7", "07");
        row("hour 24", true, "24", "00");
        row("hour 99", true, "99", "00");
        row("hour 05", true, "05", "05");
        row("hour 23", true, "23", "23");
        row("hour -3", true, "-3", "-3");
        row("minute 60", false, "60", "00");
        row("minute 59", false, "59", "59");
        row("minute 0", false, "0", "00");
        row("minute 5", false, "5", "05");
    }

    void leavingATimeBoxChecksItsText() {
        QFETCH(bool, hourBox);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        QComboBox* box = hourBox ? console.ui().ComboBox1 : console.ui().ComboBox2;
        console.typeIntoTimeBoxOfSales(box, typed);
        QCOMPARE(box->currentText(), typed);

        console.ui().cbLuni->setFocus();
        QCOMPARE(box->currentText(), after);
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void aTimeThatIsNoNumberIsReportedAndKept() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        QComboBox* hour = console.ui().ComboBox1;
        console.typeIntoTimeBoxOfSales(hour, "7h");
        console.ui().ComboBox2->setFocus();
        QCOMPARE(hour->currentText(), QString("7h"));
        QCOMPARE(errorsShown(), QStringList{"'7h' nu este un numar intreg."});
    }

    void aTimeSavedWithoutLeavingItsBoxIsStoredAsTyped() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        QComboBox* hour = console.ui().ComboBox1;
        console.typeIntoTimeBoxOfSales(hour, "7");
        QTest::mouseClick(console.ui().sbSave, Qt::LeftButton);
        QVERIFY(console.iniText().ends_with("1#SALES,1,0,0,0,0,0,0,0,7,30\r\n"));
        QCOMPARE(QApplication::focusWidget(), hour);
    }

    void windowsFileShowsItsTextAndAnUnchangedSaveKeepsItsBytes() {
        // "Bacău" and "Reţea" as a Romanian Windows system writes them.
        ConsoleUnderTest console(server(),
                                 {"CaleBAKNet=/net/Re\xFE"
                                  "ea/",
                                  "Net=0", "NetOnly=0", "[BAZE]", "1#SALES,1,1,1,1,1,0,0,0,22,30"},
                                 false, "Bac\xE3u/");
        const std::string before = console.iniText();
        const ConsoleControls& ui = console.ui();
        QCOMPARE(ui.edtCalebak->text(), QString::fromStdString(console.folder.file("Bacău/")));
        QCOMPARE(ui.edtCaleNet->text(), QString("/net/Reţea/"));

        console.select("SALES");
        ui.sbSave->click();
        QCOMPARE(console.iniText(), before);
        ui.sbBackup->click();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{kSuccess});
        QVERIFY(
            std::filesystem::exists(console.folder.file("Bacău/SALES/SALES_20060313_223000.zip")));
    }

    void saveStoresThePlanWithTheFolderAndNetworkKeys() {
        // An 8-bit folder text that the operator does not touch goes back byte for byte, and so
        // do the keys the console only reads.
        ConsoleUnderTest console(server(), {"CaleBAKNet=/net/c\xe2mpina/", "Net=0", "NetOnly=0",
                                            "criptare=0", "[BAZE]", "1#SALES,1,1,1,1,1,0,0,0,22,30",
                                            "1#STOCK,1,0,0,0,0,0,0,0,01,00"});
        console.select("SALES");
        const ConsoleControls& ui = console.ui();
        ui.cbVineri->setChecked(false);
        ui.cbSambata->setChecked(true);
        ui.ComboBox2->setEditText("45");
        ui.edtCalebak->setText("/srv/bak/");
        ui.cbNet->setChecked(true);
        ui.cbMove->setChecked(true);
        ui.sbSave->click();

        QCOMPARE(console.iniText(),
                 "Server=" + server().serverName() + "\r\nUser=sa\r\nParola=\r\n" +
                     "CaleBAK=/srv/bak/\r\nCaleBAKNet=/net/c\xe2mpina/\r\nNet=1\r\nNetOnly=1\r\n" +
                     "criptare=0\r\n[BAZE]\r\n1#STOCK,1,0,0,0,0,0,0,0,01,00\r\n" +
                     "1#SALES,1,1,1,1,0,1,0,0,22,45\r\n");
        QCOMPARE(console.ticks(), QString("11110100"));
        QCOMPARE(ui.ComboBox2->currentText(), QString("45"));
    }

    void clearSavesAnEmptyPlanThatLeavesTheFile() {
        ConsoleUnderTest console(server(),
                                 {"Net=0", "NetOnly=0", "[BAZE]", "1#SALES,1,1,1,1,1,0,0,1,22,30",
                                  "2#SALES,1,0,0,0,0,0,0,0,06,00"});
        console.select("SALES");
        console.ui().edtCalebak->setText("/srv/bak/");
        console.ui().sbSterge->click();

        QCOMPARE(console.iniText(), "Server=" + server().serverName() +
                                        "\r\nUser=sa\r\nParola=\r\n" +
                                        "CaleBAK=/srv/bak/\r\nNet=0\r\nNetOnly=0\r\n[BAZE]\r\n" +
                                        "2#SALES,1,0,0,0,0,0,0,0,06,00\r\n");
        QCOMPARE(console.ticks(), QString("00000000"));
        QCOMPARE(console.enabledDays(), QString("1111111"));
        QCOMPARE(console.ui().ComboBox1->currentText(), QString("00"));
        // Plan 2 is still there.
        QVERIFY(console.ui().RadioPlanuri->font().bold());
    }

    void replacingAPlanShowsTheOldPlanOnceTheFileIsWritten() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        console.select("SALES");
        const ConsoleControls& ui = console.ui();
        ui.cbToate->setChecked(true);

        struct Seen {
            bool zilnic;
            bool fileHasNewLine;
            bool recordIsDaily;
        };
        std::vector<Seen> seen;
        connect(ui.cbToate, &QCheckBox::toggled, this, [&](bool checked) {
            const TpDataBase& record = console.form->console().plans().at(1);
            seen.push_back(
                {checked,
                 console.iniText().find("1#SALES,1,1,1,1,1,1,1,1,22,30") != std::string::npos,
                 record.Daily});
        });
        ui.sbSave->click();

        QCOMPARE(seen.size(), std::size_t{2});
        QVERIFY(!seen[0].zilnic && seen[0].fileHasNewLine && !seen[0].recordIsDaily);
        QVERIFY(seen[1].zilnic && seen[1].fileHasNewLine && seen[1].recordIsDaily);
        QCOMPARE(console.enabledDays(), QString("0000000"));
    }

    void networkBoxEnablesTheNetworkControls() {
        ConsoleUnderTest console(server(), {"Net=1", "NetOnly=1", "[BAZE]"});
        const ConsoleControls& ui = console.ui();
        const auto enabled = [&] {
            return QList<bool>{ui.edtCaleNet->isEnabled(), ui.Label6->isEnabled(),
                               ui.cbMove->isEnabled()};
        };
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));
        ui.cbNet->click();
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        QVERIFY(ui.cbMove->isChecked());
        ui.cbNet->click();
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));

        ConsoleUnderTest withoutNetwork(server(), {"Net=0", "[BAZE]"});
        QVERIFY(!withoutNetwork.ui().edtCaleNet->isEnabled());
        QVERIFY(!withoutNetwork.ui().cbMove->isEnabled());
    }

    void actionsWithoutASelectionReportItAndTheProgramGoesOn_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Salvare plan") << "sbSave";
        QTest::newRow("Sterge plan") << "sbSterge";
        QTest::newRow("Backup instant") << "sbBackup";
    }

    void actionsWithoutASelectionReportItAndTheProgramGoesOn() {
        QFETCH(QString, button);
        // A new settings file: no plans, so nothing is ticked or selected at start.
        ConsoleUnderTest console(server(), {"[BAZE]"});
        const std::string before = console.iniText();
        QCOMPARE(console.ui().clbDB->currentRow(), -1);

        console.form->findChild<QToolButton*>(button)->click();
        QCOMPARE(errorsShown(), QStringList{kNoSelection});
        QCOMPARE(console.iniText(), before);
        QVERIFY(!std::filesystem::exists(console.folder.file("bak")));

        console.ui().clbDB->item(1)->setCheckState(Qt::Checked);
        console.select("SALES");
        console.ui().cbJoi->setChecked(true);
        console.ui().sbSave->click();
        QVERIFY(console.iniText().ends_with("\r\n1#SALES,0,0,0,1,0,0,0,0,00,00\r\n"));
    }

    void aPlanIsNeverSavedForANameThatWouldBreakItsLine_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("LF") << "nl\nname";
        QTest::newRow("CR") << "cr\rname";
    }

    void aPlanIsNeverSavedForANameThatWouldBreakItsLine() {
        QFETCH(QString, name);
        // Read back, its line would be two placeholders and the plan lost.
        const StandinServer own(StandinOptions{.databases = {"SALES", name.toStdString()}});
        ConsoleUnderTest console(own, {"[BAZE]"});
        const std::string before = console.iniText();
        console.ui().clbDB->findItems(name, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        console.select(name);
        console.ui().cbLuni->setChecked(true);
        console.ui().sbSave->click();
        QCOMPARE(console.iniText(), before);
        QVERIFY(console.form->console().plans().empty());
        QCOMPARE(MessageBoxes::shownTexts(),
                 QStringList{"Planul nu a fost salvat: numele bazei de date contine un sfarsit de "
                             "rand."});
    }

    void aSaveThatCannotBeWrittenIsReportedAndLosesNothing() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        console.select("SALES");
        const std::string before = console.iniText();
        console.ui().cbMarti->setChecked(true);
        {
            const FileSizeLimit full(16);
            console.ui().sbSave->click();
        }
        QCOMPARE(errorsShown().size(), 1);
        QCOMPARE(console.iniText(), before);
        QCOMPARE(console.ticks(), QString("11000000"));

        console.ui().sbSave->click();
        QVERIFY(console.iniText().ends_with("\r\n1#SALES,1,1,0,0,0,0,0,0,22,30\r\n"));
    }

    void aSettingsFileThatCannotBeCreatedIsReportedAndTheWindowStays() {
        TemporaryFolder folder;
        ConsoleWindow::Options options;
        options.settingsPath = folder.file("missing/backup.ini");
        const ConsoleWindow form(options);
        QCOMPARE(errorsShown().size(), 1);
        QVERIFY(!form.exitRequested());
        QCOMPARE(form.controls().clbDB->count(), 0);
    }

    // Backup instant.

    void backupInstantSaysHowItWent() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        console.select("SALES");
        console.ui().sbBackup->click();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{kSuccess});
        QCOMPARE(MessageBoxes::shown().first().title, QString("Korvane Backup Console"));
        QVERIFY(std::filesystem::exists(console.archiveOf("SALES", "_20060313_223000")));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        MessageBoxes::clearShown();
        server().setFaults({"fail backup 3201 Cannot open backup device 'x'."});
        console.clock.advance(std::chrono::seconds(1));
        console.ui().sbBackup->click();
        const QStringList texts = MessageBoxes::shownTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].contains("Cannot open backup device 'x'."), qPrintable(texts[0]));
        QCOMPARE(texts[1], QString(kFailure));
        QVERIFY(!std::filesystem::exists(console.archiveOf("SALES", "_20060313_223001")));
    }

    void backupInstantIsRefusedWhileAJobRuns() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        server().setFaults({"delay shrink 300"});
        console.select("SALES");
        whileJobRuns(*console.form, [&] {
            console.clock.advance(std::chrono::seconds(1));
            console.ui().sbBackup->click();
        });
        console.ui().sbBackup->click();

        const QStringList texts = MessageBoxes::shownTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith("Un backup este deja in curs"), qPrintable(texts[0]));
        QCOMPARE(texts[1], QString(kSuccess));
        QVERIFY(std::filesystem::exists(console.archiveOf("SALES", "_20060313_223000")));
        QVERIFY(!std::filesystem::exists(console.archiveOf("SALES", "_20060313_223001")));
    }

    // Start-up, timers and the schedule.

    void aRefusedLoginEndsTheProgramAfterOneMessage() {
        server().setFaults({"refuse-logins"});
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        QCOMPARE(MessageBoxes::shownTexts(),
                 QStringList{"Parametrii de conectare sunt incorecti."});
        QVERIFY(console.form->exitRequested());
        QVERIFY(!timer(*console.form, "Timer1")->isActive());
        QVERIFY(!timer(*console.form, "Timer2")->isActive());
        QVERIFY(!timer(*console.form, "Timer3")->isActive());
    }

    void theFirstShowingStartsTheClockAlignedMinuteCheck() {
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,31"});
        ConsoleWindow& form = *console.form;
        QVERIFY(timer(form, "Timer2")->isActive());
        QVERIFY(!timer(form, "Timer1")->isActive());
        console.clock.advance(std::chrono::seconds(20));
        form.show();
        QVERIFY(timer(form, "Timer1")->isActive());
        QCOMPARE(timer(form, "Timer1")->interval(), 40500); // half a second into the next minute

        form.Timer2Timer();
        QVERIFY(!timer(form, "Timer2")->isActive());
        QVERIFY(form.isMinimized());

        console.clock.set(LocalTime{2006, 3, 13, 22, 31, 0, 1});
        form.Timer1Timer();
        QCOMPARE(timer(form, "Timer1")->interval(), 60500);
        QCOMPARE(form.console().schedule().queue(), BackupQueue{"SALES"});
        QVERIFY(timer(form, "Timer3")->isActive());
    }

    void theDispatcherWorksTheStartUpQueueOffAndStops() {
        ConsoleUnderTest console(server(),
                                 {"BAKLASTART=1", "[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30",
                                  "2#SALES,0,1,0,0,0,0,0,0,22,30"});
        ConsoleWindow& form = *console.form;
        QCOMPARE(form.console().schedule().queue(), (BackupQueue{"SALES", "SALES"}));
        QVERIFY(timer(form, "Timer3")->isActive());
        form.Timer3Timer();
        QVERIFY(std::filesystem::exists(console.archiveOf("SALES", "_20060313_223000")));
        console.clock.advance(std::chrono::seconds(1));
        form.Timer3Timer();
        QVERIFY(std::filesystem::exists(console.archiveOf("SALES", "_20060313_223001")));
        QVERIFY(timer(form, "Timer3")->isActive());
        form.Timer3Timer();
        QVERIFY(!timer(form, "Timer3")->isActive());
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    // The window's ways out and back.

    void closingOrMinimisingHidesAndTheScheduleGoesOn_data() {
        QTest::addColumn<bool>("notificationArea");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("close, notification area") << true << false;
        QTest::newRow("minimise, notification area") << true << true;
        QTest::newRow("close, no notification area") << false << false;
        QTest::newRow("minimise, no notification area") << false << true;
    }

    void closingOrMinimisingHidesAndTheScheduleGoesOn() {
        QFETCH(bool, notificationArea);
        QFETCH(bool, minimise);
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,31"},
                                 notificationArea);
        ConsoleWindow& form = *console.form;
        QSignalSpy ended(&form, &ConsoleWindow::programEnded);
        form.show();
        if (minimise)
            form.setWindowState(Qt::WindowMinimized);
        else
            form.close();
        QCoreApplication::processEvents();

        // Without a notification area the window stays minimised, so that it can come back.
        QCOMPARE(form.isVisible(), !notificationArea);
        QVERIFY(notificationArea || form.isMinimized());
        QCOMPARE(ended.count(), 0);
        console.clock.set(LocalTime{2006, 3, 13, 22, 31, 0, 1});
        form.Timer1Timer();
        QCOMPARE(form.console().schedule().queue(), BackupQueue{"SALES"});
    }

    void startShowsTheWindowAndQueuesWhatIsDueNow() {
        ConsoleUnderTest console(
            server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30", "1#STOCK,1,0,0,0,0,0,0,0,22,31"},
            true);
        ConsoleWindow& form = *console.form;
        form.show();
        form.Timer2Timer();
        QVERIFY(!form.isVisible());

        console.form->tray().start1->trigger();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        QCOMPARE(form.console().schedule().queue(), BackupQueue{"SALES"});
        QVERIFY(timer(form, "Timer3")->isActive());
    }

    void iesireEndsTheProgram() {
        ConsoleUnderTest console(server(), {"[BAZE]"});
        ConsoleWindow& form = *console.form;
        QSignalSpy ended(&form, &ConsoleWindow::programEnded);
        form.show();
        console.form->tray().iesire1->trigger();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!form.isVisible());
        QVERIFY(!timer(form, "Timer1")->isActive());
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void aWayOutDuringAJobEndsTheProgramWhenTheJobHasReturned_data() {
        QTest::addColumn<bool>("endOfSession");
        QTest::addColumn<bool>("whileTheJobsBoxIsOpen");
        QTest::newRow("Iesire during a command") << false << false;
        QTest::newRow("end of the session during a command") << true << false;
        // No long operation runs while the job's own box is open, yet the job is not over.
        QTest::newRow("Iesire while the job's box is open") << false << true;
    }

    void aWayOutDuringAJobEndsTheProgramWhenTheJobHasReturned() {
        QFETCH(bool, endOfSession);
        QFETCH(bool, whileTheJobsBoxIsOpen);
        const char* const locked = "The database could not be exclusively locked.";
        ConsoleUnderTest console(server(), {"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,22,30"});
        server().setFaults({whileTheJobsBoxIsOpen ? "fail shrink 5030 " + std::string(locked)
                                                  : "delay backup 300"});
        ConsoleWindow& form = *console.form;
        QSignalSpy ended(&form, &ConsoleWindow::programEnded);
        console.select("SALES");
        int endedDuringJob = -1;
        const auto wayOut = [&] {
            if (endOfSession)
                form.EndSession();
            else
                form.tray().iesire1->trigger();
            endedDuringJob = ended.count();
        };
        if (whileTheJobsBoxIsOpen)
            MessageBoxes::whileNextBoxIsOpen(wayOut);
        else
            whileJobRuns(form, wayOut);
        console.ui().sbBackup->click();

        QCOMPARE(endedDuringJob, 0);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(std::filesystem::exists(console.archiveOf("SALES", "_20060313_223000")),
                 !whileTheJobsBoxIsOpen);
        const QStringList texts =
            whileTheJobsBoxIsOpen ? QStringList{locked, kFailure} : QStringList{kSuccess};
        QCOMPARE(MessageBoxes::shownTexts(), texts);
    }

    // The menu.

    void helpShowsTheTwelveLinesExactly() {
        struct Line {
            int leading;
            const char* text;
            int trailing;
        };
        const Line lines[] = {
            {5, "Mic HELP", 2},
            {3, "", 0},
            {1, "1. se selecteaza baza de date", 0},
            {1, "2. Se aleg zilele si ora in care se face backup pentru baza respectiva", 1},
            {1, "3. Se alege \"Directorul de backup\"", 1},
            {1, "4. Se salveaza setarile pentru baza curenta", 2},
            {1, "5. Se alege o noua baza", 1},
            {1, "", 0},
            {4, "Butonul Backup instant face backup la baza curenta", 3},
            {4, "Calea de backup este \"Directorul de backup\\nume baza\\nume baza_data_ora.zip\"",
             0},
            {4,
             "Pentru a porni automat la initializarea sistemului trebuie bifat in meniu "
             "\"Autostart\"",
             2},
            {0,
             "ATENTIE !!!!   In cazul in care doriti sa mutati aplicatia in alt folder trebuie "
             "dezactivat autostart-ul",
             1},
        };
        QString expected;
        for (const Line& line : lines)
            expected +=
                QString(line.leading, ' ') + line.text + QString(line.trailing, ' ') + "\r\n";

        ConsoleUnderTest console(server(), {"[BAZE]"});
        console.form->tray().Help1->trigger();
        console.ui().SpeedButton1->click();
        const QList<MessageBoxes::Shown> shown = MessageBoxes::shown();
        QCOMPARE(shown.size(), 2);
        for (const MessageBoxes::Shown& box : shown) {
            QVERIFY(box.kind == MessageBoxes::Kind::Information);
            QCOMPARE(box.title, QString("Korvane Backup Console"));
            QCOMPARE(box.text, expected);
        }
    }

    void companionsStartFromTheProgramFolder_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("program");
        QTest::newRow("Db") << QString("Db1") << QString("Db");
        QTest::newRow("BKP-Restore") << QString("BKPRestore1") << QString("KorvaneRestore");
    }

    void companionsStartFromTheProgramFolder() {
        QFETCH(QString, entry);
        QFETCH(QString, program);
        ConsoleUnderTest console(server(), {"[BAZE]"});
        QAction* action = console.form->tray().PopupMenu1().findChild<QAction*>(entry);
        QVERIFY(action != nullptr);

        action->trigger(); // not there yet: nothing happens, nothing is shown
        QVERIFY(MessageBoxes::shown().isEmpty());

        const std::string path = console.folder.file(program.toStdString());
        makeProgram(path);
        action->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(path + ".started"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(path + ".started"), std::string("0\n"), 30000);
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void theMenuHasItsFiveEntriesInOrder() {
        ConsoleUnderTest console(server(), {"[BAZE]"});
        ConsoleTray& tray = console.form->tray();
        QStringList captions;
        for (const QAction* action : tray.PopupMenu1().actions()) {
            captions << action->text();
            QVERIFY(!action->icon().pixmap(16).isNull());
        }
        QCOMPARE(captions, (QStringList{"Help", "Db", "BKP-Restore", "Start", "Iesire"}));
        QCOMPARE(tray.dsTrayIcon1().toolTip(), QString("Halvet Console"));
        QCOMPARE(tray.dsTrayIcon1().contextMenu(), &tray.PopupMenu1());
        QVERIFY(!tray.dsTrayIcon1().icon().pixmap(16).isNull());
        const ConsoleControls& ui = console.ui();
        for (const QToolButton* button : {ui.sbSave, ui.sbSterge, ui.sbBackup, ui.SpeedButton1})
            QVERIFY(!button->icon().pixmap(32).isNull());
    }

    void focusMovesThroughTheControlsInOrder() {
        ConsoleUnderTest console(server(), {"[BAZE]"});
        const ConsoleControls& ui = console.ui();
        const QList<QWidget*> expected{
            ui.cbLuni,     ui.cbMarti,   ui.cbMiercuri, ui.cbJoi,
            ui.cbVineri,   ui.cbSambata, ui.cbDuminica, ui.cbToate,
            ui.ComboBox1,  ui.ComboBox2, ui.clbDB,      ui.edtCalebak,
            ui.edtCaleNet, ui.cbNet,     ui.cbMove,     ui.RadioPlanuriItems->button(0)};
        QList<QWidget*> order;
        QWidget* widget = ui.cbLuni;
        do {
            if (expected.contains(widget) && !order.contains(widget))
                order << widget;
            widget = widget->nextInFocusChain();
        } while (widget != ui.cbLuni);
        QCOMPARE(order, expected);
        for (QWidget* speedButton :
             QList<QWidget*>{ui.sbSave, ui.sbSterge, ui.sbBackup, ui.SpeedButton1})
            QCOMPARE(speedButton->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(ConsoleWindowTest)
#include "ConsoleWindowTest.moc"
