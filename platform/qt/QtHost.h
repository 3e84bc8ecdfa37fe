#pragma once

#include "platform/Host.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace korvane {

// The host of a window: boxes titled with the program's title, the application-wide wait cursor,
// and long work on a worker thread while the window thread keeps handling its messages.
class QtHost : public QObject, public Host {
    Q_OBJECT

public:
    QtHost(QWidget* window, QString title);

    // Like the application's screen cursor: on shows the hourglass, off the default cursor,
    // however often either was asked for.
    void setWaitCursor(bool on) override;
    void processPendingMessages() override;

    const QString& title() const { return m_title; }
    // True while long work runs; the window may handle clicks meanwhile and must not start
    // anything that needs the same connection or archive.
    bool longOperationRunning() const { return m_runningOperations > 0; }

signals:
    // The last running long operation has returned.
    void longOperationsEnded();

protected:
    void showMessageBox(const std::string& text) override;
    bool showQuestionBox(const std::string& text) override;
    void runLongOperation(const std::function<void()>& work) override;

private:
    QPointer<QWidget> m_window;
    QString m_title;
    int m_runningOperations = 0;
};

} // namespace korvane
