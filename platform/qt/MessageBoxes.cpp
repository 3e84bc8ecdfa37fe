#include "platform/qt/MessageBoxes.h"

#include <QMessageBox>

#include <utility>

namespace korvane {
namespace {

struct Script {
    bool active = false;
    QList<bool> answers;
    QList<MessageBoxes::Shown> shown;
    std::function<void()> whileOpen;
    std::function<void(const QString&)> unscripted;
};

Script& script() {
    static Script instance;
    return instance;
}

} // namespace

bool MessageBoxes::record(Kind kind, const QString& title, const QString& text) {
    Script& s = script();
    if (kind == Kind::Question && s.answers.isEmpty())
        s.unscripted(text);
    const bool answer = kind == Kind::Question && !s.answers.isEmpty() && s.answers.takeFirst();
    s.shown.append({kind, title, text, answer});
    if (const auto action = std::exchange(s.whileOpen, nullptr))
        action();
    return answer;
}

void MessageBoxes::information(QWidget* parent, const QString& title, const QString& text) {
    if (script().active) {
        record(Kind::Information, title, text);
        return;
    }
    createBox(parent, Kind::Information, title, text)->exec();
}

bool MessageBoxes::question(QWidget* parent, const QString& title, const QString& text) {
    if (script().active)
        return record(Kind::Question, title, text);
    return createBox(parent, Kind::Question, title, text)->exec() == QMessageBox::Yes;
}

void MessageBoxes::error(QWidget* parent, const QString& title, const QString& text) {
    if (script().active) {
        record(Kind::Error, title, text);
        return;
    }
    createBox(parent, Kind::Error, title, text)->exec();
}

std::unique_ptr<QMessageBox> MessageBoxes::createBox(QWidget* parent, Kind kind,
                                                     const QString& title, const QString& text) {
    const auto icon = kind == Kind::Question ? QMessageBox::Question
                      : kind == Kind::Error  ? QMessageBox::Critical
                                             : QMessageBox::Information;
    const auto buttons =
        kind == Kind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    // Server messages and database names are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void MessageBoxes::scriptForTests(std::function<void(const QString& question)> unscripted) {
    script().active = true;
    script().unscripted = std::move(unscripted);
}

void MessageBoxes::queueAnswer(bool yes) {
    script().answers.append(yes);
}

void MessageBoxes::whileNextBoxIsOpen(std::function<void()> action) {
    script().whileOpen = std::move(action);
}

const QList<MessageBoxes::Shown>& MessageBoxes::shown() {
    return script().shown;
}

QStringList MessageBoxes::shownTexts() {
    QStringList texts;
    for (const Shown& box : script().shown)
        texts.append(box.text);
    return texts;
}

void MessageBoxes::clearShown() {
    script().shown.clear();
    script().answers.clear();
}

} // namespace korvane
