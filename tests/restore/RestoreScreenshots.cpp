// Renders the restore tool's window in both modes to PNG files, against the stand-in server:
//     restore_screenshots FOLDER
#include "common/Settings.h"
#include "platform/qt/MessageBoxes.h"
#include "restore/window/RestoreWindow.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <iostream>

using namespace korvane;
using namespace korvane::restore;

namespace {

bool save(QWidget& window, const QString& path) {
    const bool saved = window.grab().save(path);
    (saved ? std::cout : std::cerr)
        << (saved ? "" : "could not write ") << path.toStdString() << '\n';
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: restore_screenshots FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    MessageBoxes::scriptForTests([](const QString&) {}); // the pictures need no answers

    testing::StandinServer server({.databases = {"CONTABILITATE", "SALARII", "STOCURI"}});
    testing::TemporaryFolder settingsFolder;
    const std::string settingsPath = settingsFolder.file("backup.ini");
    testing::writeBytes(
        settingsPath,
        joinSettingsLines({"Server=" + server.serverName(), "CaleFisiereBD=/var/opt/mssql/data/",
                           "CaleFisierBak=/var/opt/mssql/backup/SALARII.BAK",
                           "DataBases=CONTABILITATE,SALARII,STOCURI", "Zip=1", "TipServer=2005"}));
    RestoreWindow form(settingsPath);
    form.show();
    form.findChild<QLineEdit*>("edtUser")->setText("sa");
    form.findChild<QComboBox*>("ComboBox1")->setEditText("SALARII");
    bool saved = save(form, folder + "/restore-tool-restore-mode.png");

    form.findChild<QCheckBox*>("cbBackUp")->setChecked(true);
    form.findChild<QComboBox*>("ComboBox1")->setCurrentText("SALARII");
    saved = save(form, folder + "/restore-tool-backup-mode.png") && saved;
    return saved && MessageBoxes::shown().isEmpty() ? 0 : 1;
}
