#include "console/ui/ConsoleWindow.h"

#include <QApplication>
#include <QSessionManager>

using korvane::console::ConsoleWindow;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ConsoleWindow::kApplicationTitle);
    // Closing the window only hides it; the program ends through "Iesire" or the session's end.
    QApplication::setQuitOnLastWindowClosed(false);

    ConsoleWindow form;
    if (form.exitRequested())
        return 0; // start-up could not connect and has said so
    QObject::connect(&form, &ConsoleWindow::programEnded, &application, &QApplication::quit);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.EndSession(); });
    form.show();
    return QApplication::exec();
}
