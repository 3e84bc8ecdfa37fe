#include "console/ui/TForm1.h"

#include <QApplication>
#include <QSessionManager>

using korvane::console::TForm1;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(TForm1::kApplicationTitle);
    // Closing the window only hides it; the program ends through "Iesire" or the session's end.
    QApplication::setQuitOnLastWindowClosed(false);

    TForm1 form;
    if (form.exitRequested())
        return 0; // start-up could not connect and has said so
    QObject::connect(&form, &TForm1::programEnded, &application, &QApplication::quit);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.EndSession(); });
    form.show();
    return QApplication::exec();
}
