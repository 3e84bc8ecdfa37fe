#include "restore/ToolPaths.h"
#include "restore/window/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    korvane::restore::TForm1 form(
        korvane::SettingsPathIn(QCoreApplication::applicationDirPath().toStdString()));
    form.showAtStart();
    return application.exec();
}
