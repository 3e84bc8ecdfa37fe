// Both programs' windows on one backup.ini and one server, as an operator uses them side by side.
#include "common/DefaultSettings.h"
#include "console/ui/ConsoleWindow.h"
#include "platform/qt/MessageBoxes.h"
#include "restore/window/RestoreWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace korvane;
using korvane::testing::control;
using korvane::testing::readBytes;
using korvane::testing::StandinServer;
using korvane::testing::TemporaryFolder;
using korvane::testing::writeBytes;

namespace {

namespace fs = std::filesystem;

// Monday 13 March 2006, 22:30:05.
const LocalTime kMonday{2006, 3, 13, 22, 30, 5, 1};

QString lastBoxText() {
    const QStringList texts = MessageBoxes::shownTexts();
    return texts.isEmpty() ? QString() : texts.last();
}

} // namespace

class ProgramsTogetherTest : public QObject {
    Q_OBJECT

private:
    // The console's default file, pointed at the stand-in and at a backup folder of the test.
    void writeConsoleDefaults() {
        Settings lines = consoleDefaultSettings();
        SetSetting(lines, "Server", server->serverName());
        SetSetting(lines, "CaleBAK", folder->file("bak") + "/");
        SetSetting(lines, "CaleFisiereBD", folder->file("data") + "/");
        writeBytes(settingsPath(), joinSettingsLines(lines));
    }
    std::string settingsPath() const { return folder->file("backup.ini"); }
    std::unique_ptr<console::ConsoleWindow> openConsole() {
        console::ConsoleWindow::Options options;
        options.settingsPath = settingsPath();
        options.clock = &clock;
        options.notificationArea = false;
        return std::make_unique<console::ConsoleWindow>(options);
    }
    // Ticks and selects the database, and saves a Monday plan at the time given.
    void savePlan(console::ConsoleWindow& form, const QString& dbName, int planNo,
                  const QString& hour) {
        const auto& ui = form.controls();
        QListWidgetItem* item = ui.clbDB->findItems(dbName, Qt::MatchExactly).value(0);
        QVERIFY(item);
        item->setCheckState(Qt::Checked);
        ui.clbDB->setCurrentItem(item);
        ui.RadioPlanuriItems->button(planNo - 1)->click();
        form.clbDBClick();
        ui.cbLuni->setChecked(true);
        ui.ComboBox1->setEditText(hour);
        ui.ComboBox2->setEditText("30");
        ui.sbSave->click();
    }
    void enterBackUpMode(restore::RestoreWindow& form) {
        control<QLineEdit>(form, "edtUser")->setText("sa");
        QTest::mouseClick(control(form, "cbBackUp"), Qt::LeftButton);
        QVERIFY(control<QToolButton>(form, "sbBackUp")->isVisibleTo(&form));
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<StandinServer> server;
    ManualClock clock{kMonday};

private slots:
    void initTestCase() { korvane::testing::scriptMessageBoxes(); }

    void init() {
        MessageBoxes::clearShown();
        folder = std::make_unique<TemporaryFolder>();
        server = std::make_unique<StandinServer>(
            korvane::testing::StandinOptions{.databases = {"SALES:2", "STOCK"}});
        writeConsoleDefaults();
    }

    // Each program reads the file at its start and writes its whole copy back at each save, so the
    // last one to save wins, line by line over the whole file.
    void lastSaveWinsOverTheWholeFile() {
        auto consoleWindow = openConsole();
        restore::RestoreWindow restoreWindow(settingsPath());

        savePlan(*consoleWindow, "SALES", 1, "22");
        QVERIFY(readBytes(settingsPath()).find("1#SALES,1,0,0,0,0,0,0,0,22,30") !=
                std::string::npos);

        enterBackUpMode(restoreWindow);
        control<QComboBox>(restoreWindow, "ComboBox1")->setCurrentText("STOCK");
        control<QLineEdit>(restoreWindow, "edtCaleBak")
            ->setText(QString::fromStdString(folder->file("stock.bak")));
        QTest::mouseClick(control(restoreWindow, "sbShrink"), Qt::LeftButton);
        QCOMPARE(lastBoxText(), QString("Shrink-ul a fost realizat cu succes."));
        std::string file = readBytes(settingsPath());
        QVERIFY2(file.find("1#SALES") == std::string::npos, "the restore tool's save wins");
        QVERIFY(file.find("CaleFisierBak=" + folder->file("stock.bak")) != std::string::npos);

        savePlan(*consoleWindow, "SALES", 2, "23");
        file = readBytes(settingsPath());
        QVERIFY2(file.find("1#SALES,1,0,0,0,0,0,0,0,22,30") != std::string::npos,
                 "the console's plans come back with its next save");
        QVERIFY(file.find("2#SALES,1,0,0,0,0,0,0,0,23,30") != std::string::npos);
        QVERIFY2(file.find("CaleFisierBak=" + folder->file("stock.bak")) == std::string::npos,
                 "and the restore tool's values are gone again");

        consoleWindow.reset(); // one console at a time runs the schedule of one backup.ini
        const auto nextStart = openConsole();
        QCOMPARE(nextStart->console().plans().size(), std::size_t{2});
    }

    // A backup the console made and packed, unpacked with unzip, restored by the restore tool as
    // a new database whose files lie in the folder the operator chose.
    void restoreToolRestoresWhatTheConsolePacked() {
        const auto consoleWindow = openConsole();
        const auto& ui = consoleWindow->controls();
        QListWidgetItem* sales = ui.clbDB->findItems("SALES", Qt::MatchExactly).value(0);
        QVERIFY(sales);
        sales->setCheckState(Qt::Checked);
        ui.clbDB->setCurrentItem(sales);
        consoleWindow->clbDBClick();
        ui.sbBackup->click();
        QCOMPARE(lastBoxText(), QString("Backup-ul a fost realizat cu succes."));
        const std::string archive = folder->file("bak/SALES/SALES_20060313_223005.zip");
        QVERIFY(fs::exists(archive));
        const std::string unpack = "unzip -q " + archive + " -d " + folder->file("unpacked");
        QCOMPARE(std::system(unpack.c_str()), 0);

        restore::RestoreWindow restoreWindow(settingsPath());
        control<QComboBox>(restoreWindow, "ComboBox1")->setEditText("SALES_COPY");
        control<QLineEdit>(restoreWindow, "edtUser")->setText("sa");
        control<QLineEdit>(restoreWindow, "edtCaleBak")
            ->setText(QString::fromStdString(folder->file("unpacked/SALES_20060313_223005.bak")));
        MessageBoxes::queueAnswer(true); // create the missing data folder
        MessageBoxes::queueAnswer(true); // restore
        QTest::mouseClick(control(restoreWindow, "sbRestore"), Qt::LeftButton);
        QCOMPARE(lastBoxText(), QString("Baza de date a fost restaurata."));

        const auto copy = server->database("SALES_COPY");
        const auto original = server->database("SALES");
        QVERIFY(copy && original);
        QCOMPARE(copy->dataFiles,
                 std::vector<std::string>{folder->file("data/SALES_COPY_DATA.MDF")});
        QCOMPARE(copy->logFiles, std::vector<std::string>{folder->file("data/SALES_COPY_LOG.LDF")});
        QVERIFY(readBytes(copy->dataFiles[0]) == readBytes(original->dataFiles[0]));
        QVERIFY(readBytes(settingsPath()).find("SALES_COPY") != std::string::npos);
    }
};

QTEST_MAIN(ProgramsTogetherTest)
#include "ProgramsTogetherTest.moc"
