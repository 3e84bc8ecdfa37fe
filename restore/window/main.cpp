#include "platform/ProgramFolder.h"
#include "restore/ToolPaths.h"
#include "restore/window/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    korvane::restore::TForm1 form(korvane::SettingsPathIn(korvane::programFolder()));
    form.showAtStart();
    return application.exec();
}
