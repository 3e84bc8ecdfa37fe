// Renders the console window for review: a sample database list against the stand-in server,
// first with a ticked database and its plan shown, then with a database that is not ticked.
#include "console/ui/ConsoleWindow.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QDir>

#include <iostream>

using namespace korvane;
using namespace korvane::console;
using namespace korvane::testing;

namespace {

void save(QWidget& window, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
    std::cout << path.toStdString() << "\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: console_screenshots FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        StandinServer server({.databases = {"CONTABILITATE", "FACTURARE", "GESTIUNE", "PERSONAL",
                                            "SALARII", "STOCURI", "VANZARI"}});
        TemporaryFolder work;
        writeBytes(work.file("backup.ini"),
                   "Server=" + server.serverName() + "\r\nUser=sa\r\nParola=\r\n" +
                       "CaleBAK=/var/opt/mssql/BackupKorvane/\r\n" +
                       "CaleBAKNet=/mnt/backupsrv/BackupKorvane/\r\nNet=1\r\nNetOnly=0\r\n" +
                       "[BAZE]\r\n1#CONTABILITATE,1,1,1,1,1,0,0,0,22,30\r\n" +
                       "2#CONTABILITATE,0,0,0,0,0,1,0,0,12,00\r\n" +
                       "1#STOCURI,1,1,1,1,1,1,1,1,03,15\r\n");
        ConsoleWindow::Options options;
        options.settingsPath = work.file("backup.ini");
        options.notificationArea = false;
        ConsoleWindow form(options);
        form.show();
        save(form, folder, "console-ticked-plan.png");
        form.controls().clbDB->setCurrentRow(1);
        save(form, folder, "console-unticked.png");
        form.controls().clbDB->setCurrentRow(5);
        save(form, folder, "console-daily.png");
    } catch (const std::exception& error) {
        std::cerr << "console_screenshots: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
