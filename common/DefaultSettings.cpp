#include "common/DefaultSettings.h"

namespace korvane {
namespace {

const char* const kDefaultDatabases = "CONTABILITATE,SALARII,STOCURI,FACTURARE,CLIENTI,FURNIZORI,"
                                      "MIJLOACE_FIXE,PERSONAL,GESTIUNE,VANZARI,ACHIZITII,ARHIVA";

struct DefaultPaths {
    const char* backupFolder;
    const char* networkFolder;
    const char* databaseFiles;
    const char* consoleBackupFile;
    const char* restoreBackupFile;
};

const DefaultPaths& defaultPaths(PathStyle style) {
    static const DefaultPaths windows{R"(D:\BackupKorvane\)", R"(\\BACKUPSRV\BackupKorvane\)",
                                      R"(D:\MSSQL\DATA\)", R"(D:\backup\backup.bak)",
                                      R"(D:\KIT\BAZE DE DATE\)"};
    static const DefaultPaths posix{
        "/var/opt/mssql/BackupKorvane/", "/mnt/backupsrv/BackupKorvane/", "/var/opt/mssql/data/",
        "/var/opt/mssql/backup/backup.bak", "/var/opt/mssql/KIT/BAZE DE DATE/"};
    return style == PathStyle::Windows ? windows : posix;
}

std::string line(const char* key, const std::string& value) {
    return std::string(key) + "=" + value;
}

} // namespace

Settings consoleDefaultSettings(PathStyle style) {
    const DefaultPaths& paths = defaultPaths(style);
    return {
        "Server=(local)",
        "User=sa",
        "Parola=",
        line("CaleBAK", paths.backupFolder),
        line("CaleBAKNet", paths.networkFolder),
        "Net=0",
        "NetOnly=0",
        "BAKLASTART=0",
        " ",
        " ",
        "[BKP_Restore]",
        line("CaleFisiereBD", paths.databaseFiles),
        line("CaleFisierBak", paths.consoleBackupFile),
        line("DataBases", kDefaultDatabases),
        "Backup=0",
        "Zip=1",
        " ",
        " ",
        "[BAZE]",
    };
}

Settings restoreDefaultSettings(PathStyle style) {
    const DefaultPaths& paths = defaultPaths(style);
    return {
        line("CaleFisiereBD", paths.databaseFiles),
        line("CaleFisierBak", paths.restoreBackupFile),
        line("Databases", kDefaultDatabases),
        "Backup=0",
        "Zip=0",
        "TipServer=2000",
    };
}

} // namespace korvane
