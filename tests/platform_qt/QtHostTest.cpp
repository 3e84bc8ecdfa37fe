#include "platform/qt/QtHost.h"

#include "platform/qt/ErrorGuard.h"
#include "platform/qt/MessageBoxes.h"
#include "tests/support/ScriptedBoxes.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace korvane;

namespace {

// Blocks the worker until the window thread has done something, with a bound that only keeps a
// broken build from hanging.
void waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 2000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

class QtHostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { korvane::testing::scriptMessageBoxes(); }
    void init() { MessageBoxes::clearShown(); }

    void windowThreadRunsWhileLongWorkRuns() {
        QWidget window;
        QtHost host(&window, "Title");
        QSignalSpy ended(&host, &QtHost::longOperationsEnded);
        std::atomic<bool> timerRan{false};
        bool runningSeenByTimer = false;
        QTimer::singleShot(0, [&] {
            runningSeenByTimer = host.longOperationRunning();
            timerRan = true;
        });
        const int result = host.runLong([&] {
            waitFor(timerRan);
            return 7;
        });
        QCOMPARE(result, 7);
        QVERIFY(timerRan);
        QVERIFY(runningSeenByTimer);
        QVERIFY(!host.longOperationRunning());
        QCOMPARE(ended.count(), 1);
    }

    void errorOfLongWorkIsRethrownOnTheWindowThread() {
        QWidget window;
        QtHost host(&window, "Title");
        std::thread::id thrownOn;
        try {
            host.runLong([&]() -> int {
                thrownOn = std::this_thread::get_id();
                throw std::runtime_error("server gone");
            });
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()), QString("server gone"));
        }
        QVERIFY(thrownOn != std::this_thread::get_id());
    }

    void nestedLongWorkEndsInnerFirst() {
        QWidget window;
        QtHost host(&window, "Title");
        QSignalSpy ended(&host, &QtHost::longOperationsEnded);
        std::atomic<bool> innerDone{false};
        int inner = 0;
        QTimer::singleShot(0, [&] {
            inner = host.runLong([] { return 2; });
            innerDone = true;
        });
        const int outer = host.runLong([&] {
            waitFor(innerDone);
            return 1;
        });
        QCOMPARE(outer + inner, 3);
        QCOMPARE(ended.count(), 1);
    }

    void waitCursorIsOnOrOffWhateverTheNesting() {
        QWidget window;
        QtHost host(&window, "Title");
        host.setWaitCursor(true);
        host.setWaitCursor(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        host.setWaitCursor(false);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void boxesCarryTheProgramTitleAndScriptedAnswers() {
        QWidget window;
        QtHost host(&window, "Korvane Backup Console");
        MessageBoxes::queueAnswer(true);
        MessageBoxes::queueAnswer(false);
        QVERIFY(host.askYesNo("Doriti?"));
        QVERIFY(!host.askYesNo("Din nou?"));
        host.showMessage("Gata.");
        const auto& shown = MessageBoxes::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].kind, MessageBoxes::Kind::Question);
        QCOMPARE(shown[2].kind, MessageBoxes::Kind::Information);
        QCOMPARE(shown[2].title, QString("Korvane Backup Console"));
        QCOMPARE(MessageBoxes::shownTexts(), (QStringList{"Doriti?", "Din nou?", "Gata."}));
    }

    void aQuestionNobodyAnsweredIsReportedAndAnsweredNo() {
        QWidget window;
        QtHost host(&window, "Korvane Backup Console");
        QStringList unscripted;
        MessageBoxes::scriptForTests([&](const QString& question) { unscripted.append(question); });
        const bool answer = host.askYesNo("Doriti?");
        korvane::testing::scriptMessageBoxes();
        QVERIFY(!answer);
        QCOMPARE(unscripted, QStringList{"Doriti?"});
    }

    void boxesShowTheirTextAsItIsNeverAsMarkup() {
        const auto box = MessageBoxes::createBox(nullptr, MessageBoxes::Kind::Question, "Title",
                                                 "Baza de date <b>X</b> va fi stearsa definitiv!");
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), QString("Baza de date <b>X</b> va fi stearsa definitiv!"));
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->windowTitle(), QString("Title"));
        const auto message =
            MessageBoxes::createBox(nullptr, MessageBoxes::Kind::Information, "Title", "Gata.");
        QCOMPARE(message->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void escapedErrorIsShownAndTheProgramGoesOn() {
        QWidget window;
        bool after = false;
        runGuarded(&window, "Title", [] { throw std::out_of_range("List index out of bounds"); });
        runGuarded(&window, "Title", [&] { after = true; });
        QVERIFY(after);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown()[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(MessageBoxes::shown()[0].text, QString("List index out of bounds"));
    }
};

QTEST_MAIN(QtHostTest)
#include "QtHostTest.moc"
