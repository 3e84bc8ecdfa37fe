// The restore tool's window on the offscreen platform, against the stand-in server.
#include "restore/window/RestoreWindow.h"

#include "common/DefaultSettings.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "tests/support/Controls.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>

using namespace korvane;
using namespace korvane::restore;
using korvane::testing::control;
using korvane::testing::readBytes;
using korvane::testing::StandinServer;
using korvane::testing::TemporaryFolder;
using korvane::testing::writeBytes;

namespace {

QStringList itemsOf(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

const QColor kGrey(0xEE, 0xEE, 0xEE);

} // namespace

class RestoreWindowTest : public QObject {
    Q_OBJECT

private:
    // backup.ini with these lines and the server's, then the window with its start-up done.
    std::unique_ptr<RestoreWindow> open(Settings lines) {
        lines.push_back("Server=" + server->serverName());
        writeBytes(settingsPath, joinSettingsLines(lines));
        return std::make_unique<RestoreWindow>(settingsPath);
    }

    void enterBackUpMode(RestoreWindow& form) {
        control<QLineEdit>(form, "edtUser")->setText("sa");
        QTest::mouseClick(control(form, "cbBackUp"), Qt::LeftButton);
        QVERIFY(control<QToolButton>(form, "sbBackUp")->isVisibleTo(&form));
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::string settingsPath;
    std::unique_ptr<StandinServer> server;

private slots:
    void initTestCase() {
        korvane::testing::scriptMessageBoxes();
        FileDialogs::scriptForTests();
    }

    void init() {
        MessageBoxes::clearShown();
        FileDialogs::clearRequests();
        folder = std::make_unique<TemporaryFolder>();
        settingsPath = folder->file("backup.ini");
        server = std::make_unique<StandinServer>(
            korvane::testing::StandinOptions{.databases = {"SALES", "STOCK"}});
    }

    void controlsStandWhereTheWindowWasDrawn() {
        RestoreWindow form(settingsPath);
        QCOMPARE(form.windowTitle(), QString("SQL Database Restore & Back-up  -  Quelt 1.0"));
        QCOMPARE(form.size(), QSize(525, 168));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.font().pixelSize(), 11);

        struct Placed {
            const char* name;
            QRect geometry;
            const char* text; // none for the boxes that start-up fills
        };
        const Placed placed[] = {
            {"ComboBox1", {88, 17, 169, 21}, ""},
            {"cbBackUp", {264, 17, 69, 17}, "Back-up"},
            {"cbZip", {336, 17, 69, 17}, "Zip"},
            {"RadioGroup1", {376, 4, 139, 31}, "SQL Server"},
            {"edtServer", {88, 45, 120, 19}, nullptr},
            {"edtUser", {236, 45, 120, 19}, nullptr},
            {"edtParola", {396, 45, 120, 19}, nullptr},
            {"edtCaleBD", {88, 73, 397, 19}, nullptr},
            {"sbCaleBD", {494, 76, 21, 19}, "..."},
            {"edtCaleBak", {88, 101, 397, 19}, nullptr},
            {"sbCaleBak", {494, 101, 21, 19}, "..."},
            {"sbRestore", {88, 124, 105, 34}, "Restore"},
            {"sbBackUp", {88, 125, 105, 34}, "Back-up"},
            {"sbShrink", {196, 125, 105, 34}, "Shrink"},
            {"sbDelete", {308, 125, 105, 34}, "Delete"},
            {"sbClose", {410, 125, 105, 34}, "Close"},
        };
        for (const Placed& p : placed) {
            QWidget* widget = control(form, p.name);
            QCOMPARE(widget->geometry(), p.geometry);
            if (!p.text)
                continue;
            QVariant text = widget->property("text");
            if (!text.isValid())
                text = widget->property("title");
            if (!text.isValid())
                text = widget->property("currentText");
            QCOMPARE(text.toString(), QString(p.text));
        }
        for (const char* name : {"sbRestore", "sbBackUp", "sbShrink", "sbDelete", "sbClose"}) {
            auto* button = control<QToolButton>(form, name);
            QVERIFY(button->font().bold());
            QVERIFY(button->autoRaise());
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!button->icon().isNull());
        }
        struct Labelled {
            const char* label;
            const char* text;
            const char* control;
        };
        const Labelled labels[] = {{"Label1", "Nume BD ", "ComboBox1"},
                                   {"Label5", "Server", "edtServer"},
                                   {"Label6", "User", "edtUser"},
                                   {"Label7", "Parola", "edtParola"},
                                   {"Label3", "Cale fisiere BD", "edtCaleBD"},
                                   {"Label4", "Cale fisier BAK", "edtCaleBak"}};
        for (const Labelled& l : labels) {
            auto* label = control<QLabel>(form, l.label);
            QCOMPARE(label->text(), QString(l.text));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
            QVERIFY(label->x() >= 0);
            QVERIFY(label->geometry().right() < control(form, l.control)->x());
        }
        auto* password = control<QLineEdit>(form, "edtParola");
        password->setText("p;w");
        QCOMPARE(password->displayText(), QString("***"));
        QVERIFY(form.findChildren<QRadioButton*>()[0]->isChecked());
    }

    void startsFromAMissingFileInRestoreMode() {
        RestoreWindow form(settingsPath);
        QCOMPARE(QByteArray::fromStdString(readBytes(settingsPath)),
                 QByteArray::fromStdString(joinSettingsLines(restoreDefaultSettings())));
        QCOMPARE(control<QLineEdit>(form, "edtServer")->text(), QString());
        QCOMPARE(control<QLineEdit>(form, "edtCaleBD")->text(),
                 QString::fromStdString(GetSetting(restoreDefaultSettings(), "CaleFisiereBD")));
        auto* box = control<QComboBox>(form, "ComboBox1");
        QCOMPARE(box->count(), 12);
        QVERIFY(box->isEditable());
        QCOMPARE(box->currentText(), QString());
        QVERIFY(!control<QCheckBox>(form, "cbZip")->isChecked());
        QVERIFY(!control(form, "cbZip")->isEnabled());
        QVERIFY(!control(form, "sbShrink")->isEnabled());
        QVERIFY(control(form, "sbRestore")->isVisibleTo(&form));
        QVERIFY(!control(form, "sbBackUp")->isVisibleTo(&form));
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void backupOneWithARefusedLoginSaysSoBeforeTheWindowOpens() {
        auto form = open({"Backup=1", "Zip=1", "DataBases=SALES, STOCK", "TipServer= 2005 "});
        QVERIFY(!form->isVisible());
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown()[0].kind, MessageBoxes::Kind::Information);
        QCOMPARE(MessageBoxes::shown()[0].title, QString("KorvaneRestore"));
        QCOMPARE(MessageBoxes::shown()[0].text, QString("Parametrii de conectare sunt incorecti."));

        QVERIFY(!control<QCheckBox>(*form, "cbBackUp")->isChecked());
        QVERIFY(control(*form, "sbRestore")->isVisibleTo(form.get()));
        QCOMPARE(itemsOf(control<QComboBox>(*form, "ComboBox1")), (QStringList{"SALES", " STOCK"}));
        QVERIFY(control<QCheckBox>(*form, "cbZip")->isChecked());
        QVERIFY(!control(*form, "cbZip")->isEnabled());
        QVERIFY(form->findChildren<QRadioButton*>()[1]->isChecked());

        form->showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->geometry().center(), form->screen()->availableGeometry().center());
    }

    void theModeSwitchGoesThereAndBack() {
        auto form = open({"DataBases=A,B", "Zip=1"});
        auto* box = control<QComboBox>(*form, "ComboBox1");
        auto* folderBox = control<QLineEdit>(*form, "edtCaleBD");
        box->setEditText("A");
        enterBackUpMode(*form);
        QCOMPARE(itemsOf(box),
                 (QStringList{"master", "tempdb", "model", "msdb", "SALES", "STOCK"}));
        QVERIFY(!box->isEditable());
        QCOMPARE(box->currentText(), QString());
        QVERIFY(!folderBox->isEnabled());
        QCOMPARE(folderBox->palette().color(QPalette::Base), kGrey);
        QVERIFY(!control(*form, "sbCaleBD")->isEnabled());
        QVERIFY(!control(*form, "sbRestore")->isVisibleTo(form.get()));
        for (const char* name : {"cbZip", "sbShrink", "sbDelete"})
            QVERIFY(control(*form, name)->isEnabled());

        box->setCurrentIndex(4);
        QTest::mouseClick(control(*form, "cbBackUp"), Qt::LeftButton);
        QCOMPARE(itemsOf(box), (QStringList{"A", "B"}));
        QVERIFY(box->isEditable());
        QCOMPARE(box->currentText(), QString());
        QVERIFY(folderBox->isEnabled());
        QCOMPARE(folderBox->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
        QVERIFY(control(*form, "sbCaleBD")->isEnabled());
        QVERIFY(control(*form, "sbRestore")->isVisibleTo(form.get()));
        QVERIFY(!control(*form, "cbZip")->isEnabled());
        QVERIFY(control<QCheckBox>(*form, "cbZip")->isChecked());
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void theDatabaseBoxKeepsANameAsItWasTyped() {
        auto form = open({"DataBases=SALES,STOCK"});
        form->showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* box = control<QComboBox>(*form, "ComboBox1");
        // At start, and in the box made editable again by the mode switch there and back.
        for (int round = 0; round < 2; ++round) {
            for (const char* typed : {"SAL", "sales"}) {
                box->clearEditText();
                box->setFocus();
                QTest::keyClicks(box->lineEdit(), typed);
                QCOMPARE(form->databaseName(), std::string(typed));
                box->clearFocus();
                QCOMPARE(form->databaseName(), std::string(typed));
            }
            enterBackUpMode(*form);
            QTest::mouseClick(control(*form, "cbBackUp"), Qt::LeftButton);
        }
    }

    void thePickersStartWhereTheBoxesPointAndCancelChangesNothing() {
        auto form = open({"CaleFisiereBD=/srv/data", "CaleFisierBak=/srv/KIT/a.bak"});
        auto* folderBox = control<QLineEdit>(*form, "edtCaleBD");
        auto* fileBox = control<QLineEdit>(*form, "edtCaleBak");
        FileDialogs::queueAnswer("/srv/other");
        QTest::mouseClick(control(*form, "sbCaleBD"), Qt::LeftButton);
        QCOMPARE(folderBox->text(), QString("/srv/other"));
        QTest::mouseClick(control(*form, "sbCaleBD"), Qt::LeftButton);
        QCOMPARE(folderBox->text(), QString("/srv/other"));
        folderBox->clear();
        QTest::mouseClick(control(*form, "sbCaleBD"), Qt::LeftButton);
        QCOMPARE(folderBox->text(), QString());

        QTest::mouseClick(control(*form, "sbCaleBak"), Qt::LeftButton);
        QCOMPARE(fileBox->text(), QString("/srv/KIT/a.bak"));
        FileDialogs::queueAnswer("/srv/KIT/b.bak");
        QTest::mouseClick(control(*form, "sbCaleBak"), Qt::LeftButton);
        QCOMPARE(fileBox->text(), QString("/srv/KIT/b.bak"));

        const QString title = "Alege calea spre fisierele Bazei de date";
        const auto& asked = FileDialogs::requests();
        QCOMPARE(asked.size(), 5);
        const std::pair<QString, QString> expected[] = {{title, "/srv/data"},
                                                        {title, "/srv/other"},
                                                        {title, ""},
                                                        {"", "/srv/KIT/"},
                                                        {"", "/srv/KIT/"}};
        for (int i = 0; i < asked.size(); ++i) {
            QCOMPARE(asked[i].title, expected[i].first);
            QCOMPARE(asked[i].startFolder, expected[i].second);
        }
    }

    void whileAnActionRunsTheWindowStartsNothingAndClosesAfterIt() {
        auto form = open({"DataBases=SALES"});
        form->showAtStart();
        enterBackUpMode(*form);
        control<QComboBox>(*form, "ComboBox1")->setCurrentText("SALES");
        control<QLineEdit>(*form, "edtCaleBak")
            ->setText(QString::fromStdString(folder->file("SALES.BAK")));
        server->setFaults({"delay shrink 300"});

        bool busyMeanwhile = false;
        QTimer::singleShot(0, [&] {
            busyMeanwhile = form->tool().busy();
            for (const char* name : {"sbShrink", "sbDelete", "sbCaleBak", "cbBackUp", "cbZip"})
                QTest::mouseClick(control(*form, name), Qt::LeftButton);
            QTest::keyClick(control(*form, "cbBackUp"), Qt::Key_Space);
            QTest::mouseClick(control(*form, "sbClose"), Qt::LeftButton);
            QVERIFY(form->isVisible());
        });
        QTest::mouseClick(control(*form, "sbBackUp"), Qt::LeftButton);

        QVERIFY(busyMeanwhile);
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{"Backup-ul a fost realizat cu succes."});
        QVERIFY(FileDialogs::requests().isEmpty());
        QVERIFY(control<QCheckBox>(*form, "cbBackUp")->isChecked());
        QVERIFY(!control<QCheckBox>(*form, "cbZip")->isChecked());
        QVERIFY(!form->isVisible());
        QVERIFY(!form->tool().connection().isOpen());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void anErrorThatNoActionCatchesIsShownAndTheWindowGoesOn() {
        auto form = open({"CaleFisiereBD=", "CaleFisierBak=/srv/a.bak"});
        MessageBoxes::queueAnswer(true);
        QTest::mouseClick(control(*form, "sbRestore"), Qt::LeftButton);
        QCOMPARE(MessageBoxes::shown().size(), 2);
        QCOMPARE(MessageBoxes::shown()[1].kind, MessageBoxes::Kind::Error);
        QVERIFY(MessageBoxes::shown()[1].text.startsWith("Cannot create the folder"));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        control<QLineEdit>(*form, "edtCaleBD")->setText(folder->path().c_str());
        QTest::mouseClick(control(*form, "sbRestore"), Qt::LeftButton);
        QCOMPARE(MessageBoxes::shown().last().text,
                 QString("Fisierul de back-up nu exista\r\nVa rugam sa-l alegeti?"));
    }

    void anActionWritesBackTheTextsNobodyChangedByteForByte() {
        auto form = open({"CaleFisiereBD=/srv/d\xE9p\xF4t/", "CaleFisierBak=/srv/\xEEn.bak",
                          "DataBases=SALES,\xCEN"});
        const std::string before = readBytes(settingsPath);
        QCOMPARE(control<QLineEdit>(*form, "edtCaleBD")->text(), QString("/srv/dépôt/"));
        QCOMPARE(itemsOf(control<QComboBox>(*form, "ComboBox1")), (QStringList{"SALES", "ÎN"}));
        enterBackUpMode(*form);
        control<QComboBox>(*form, "ComboBox1")->setCurrentText("SALES");
        QTest::mouseClick(control(*form, "sbShrink"), Qt::LeftButton);
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{"Shrink-ul a fost realizat cu succes."});
        QCOMPARE(readBytes(settingsPath), before);
    }

    void closingWritesNothingToTheSettingsFile() {
        auto form = open({"databases=SALES", "Backup=0"});
        const std::string before = readBytes(settingsPath);
        const auto modified = std::filesystem::last_write_time(settingsPath);
        form->showAtStart();
        enterBackUpMode(*form);
        control<QLineEdit>(*form, "edtCaleBak")->setText("/srv/changed.bak");
        QTest::mouseClick(control(*form, "sbClose"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(readBytes(settingsPath), before);
        QVERIFY(std::filesystem::last_write_time(settingsPath) == modified);
    }

    void theProgramKeepsItsSettingsInItsOwnFolder() {
        const QString program = QString::fromStdString(folder->file("KorvaneRestore"));
        QVERIFY(QFile::copy(KORVANE_RESTORE_PATH, program));
        TemporaryFolder elsewhere;
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(QString::fromStdString(settingsPath)).size() > 0, 60000);
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished();
        QCOMPARE(QByteArray::fromStdString(readBytes(settingsPath)),
                 QByteArray::fromStdString(joinSettingsLines(restoreDefaultSettings())));
        QVERIFY(elsewhere.entries().empty());
    }
};

QTEST_MAIN(RestoreWindowTest)
#include "RestoreWindowTest.moc"
