#include "platform/qt/FileDialogs.h"

#include <QFileDialog>

namespace korvane {
namespace {

struct Script {
    bool active = false;
    QList<QString> answers;
    QList<FileDialogs::Request> requests;
};

Script& script() {
    static Script instance;
    return instance;
}

} // namespace

QString FileDialogs::record(const QString& title, const QString& startFolder) {
    Script& s = script();
    s.requests.append({title, startFolder});
    return s.answers.isEmpty() ? QString() : s.answers.takeFirst();
}

QString FileDialogs::existingDirectory(QWidget* parent, const QString& title,
                                       const QString& initialFolder) {
    if (script().active)
        return record(title, initialFolder);
    return QFileDialog::getExistingDirectory(parent, title, initialFolder);
}

QString FileDialogs::openFileName(QWidget* parent, const QString& startFolder) {
    if (script().active)
        return record({}, startFolder);
    return QFileDialog::getOpenFileName(parent, {}, startFolder);
}

void FileDialogs::scriptForTests() {
    script().active = true;
}

void FileDialogs::queueAnswer(const QString& path) {
    script().answers.append(path);
}

const QList<FileDialogs::Request>& FileDialogs::requests() {
    return script().requests;
}

void FileDialogs::clearRequests() {
    script().requests.clear();
    script().answers.clear();
}

} // namespace korvane
