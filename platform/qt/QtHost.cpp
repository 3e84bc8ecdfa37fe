#include "platform/qt/QtHost.h"

#include "platform/qt/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <thread>

namespace korvane {

QtHost::QtHost(QWidget* window, QString title)
    : m_window(window)
    , m_title(std::move(title)) {}

void QtHost::showMessageBox(const std::string& text) {
    MessageBoxes::information(m_window, m_title, QString::fromStdString(text));
}

bool QtHost::showQuestionBox(const std::string& text) {
    return MessageBoxes::question(m_window, m_title, QString::fromStdString(text));
}

void QtHost::setWaitCursor(bool on) {
    if (on) {
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void QtHost::processPendingMessages() {
    // Messages belong to the window thread; long work never pumps them from its own.
    if (QThread::currentThread() == thread())
        QCoreApplication::processEvents();
}

void QtHost::runLongOperation(const std::function<void()>& work) {
    QEventLoop loop;
    ++m_runningOperations;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (--m_runningOperations == 0)
        emit longOperationsEnded();
}

} // namespace korvane
