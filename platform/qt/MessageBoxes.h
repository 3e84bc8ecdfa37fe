#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace korvane {

// Every message box of the programs goes through here, so that window tests can answer boxes
// instead of blocking on them.
class MessageBoxes {
public:
    enum class Kind { Information, Question, Error };
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        bool answer; // Yes or No, for a question
    };

    // One OK button.
    static void information(QWidget* parent, const QString& title, const QString& text);
    // Yes and No; true for Yes.
    static bool question(QWidget* parent, const QString& title, const QString& text);
    // The general error box for a failure that no handler caught.
    static void error(QWidget* parent, const QString& title, const QString& text);

    // Test seam: from now on boxes are recorded instead of shown, and questions take the queued
    // answers. A question with none queued is answered No and reported to unscripted, which fails
    // the test that asked it.
    static void scriptForTests(std::function<void(const QString& question)> unscripted);
    static void queueAnswer(bool yes);
    // What the operator does while the next box is open (the program's other windows, the tray
    // menu and the timers work meanwhile); runs once.
    static void whileNextBoxIsOpen(std::function<void()> action);
    static const QList<Shown>& shown();
    static QStringList shownTexts();
    static void clearShown();

    // The box the three calls show: plain text, the program's title, OK or Yes and No.
    static std::unique_ptr<QMessageBox> createBox(QWidget* parent, Kind kind, const QString& title,
                                                  const QString& text);

private:
    static bool record(Kind kind, const QString& title, const QString& text);
};

} // namespace korvane
