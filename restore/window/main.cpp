#include "platform/ProgramFolder.h"
#include "restore/ToolPaths.h"
#include "restore/window/RestoreWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    korvane::restore::RestoreWindow form(korvane::settingsPathIn(korvane::programFolder()));
    form.showAtStart();
    return application.exec();
}
