#include "common/DefaultSettings.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

const std::string kDatabases = "CONTABILITATE,SALARII,STOCURI,FACTURARE,CLIENTI,FURNIZORI,"
                               "MIJLOACE_FIXE,PERSONAL,GESTIUNE,VANZARI,ACHIZITII,ARHIVA";

TEST(DefaultSettings, ConsoleFileByteForByte) {
    const std::string windows = "Server=(local)\r\n"
                                "User=sa\r\n"
                                "Parola=\r\n"
                                "CaleBAK=D:\\BackupKorvane\\\r\n"
                                "CaleBAKNet=\\\\BACKUPSRV\\BackupKorvane\\\r\n"
                                "Net=0\r\n"
                                "NetOnly=0\r\n"
                                "BAKLASTART=0\r\n"
                                " \r\n"
                                " \r\n"
                                "[BKP_Restore]\r\n"
                                "CaleFisiereBD=D:\\MSSQL\\DATA\\\r\n"
                                "CaleFisierBak=D:\\backup\\backup.bak\r\n"
                                "DataBases=" +
                                kDatabases +
                                "\r\n"
                                "Backup=0\r\n"
                                "Zip=1\r\n"
                                " \r\n"
                                " \r\n"
                                "[BAZE]\r\n";
    const std::string posix = "Server=(local)\r\n"
                              "User=sa\r\n"
                              "Parola=\r\n"
                              "CaleBAK=/var/opt/mssql/BackupKorvane/\r\n"
                              "CaleBAKNet=/mnt/backupsrv/BackupKorvane/\r\n"
                              "Net=0\r\n"
                              "NetOnly=0\r\n"
                              "BAKLASTART=0\r\n"
                              " \r\n"
                              " \r\n"
                              "[BKP_Restore]\r\n"
                              "CaleFisiereBD=/var/opt/mssql/data/\r\n"
                              "CaleFisierBak=/var/opt/mssql/backup/backup.bak\r\n"
                              "DataBases=" +
                              kDatabases +
                              "\r\n"
                              "Backup=0\r\n"
                              "Zip=1\r\n"
                              " \r\n"
                              " \r\n"
                              "[BAZE]\r\n";
    EXPECT_EQ(joinSettingsLines(consoleDefaultSettings(PathStyle::Windows)), windows);
    EXPECT_EQ(joinSettingsLines(consoleDefaultSettings(PathStyle::Posix)), posix);
    EXPECT_EQ(consoleDefaultSettings(PathStyle::Posix).size(), 19u);
}

TEST(DefaultSettings, RestoreFileByteForByte) {
    EXPECT_EQ(joinSettingsLines(restoreDefaultSettings(PathStyle::Windows)),
              "CaleFisiereBD=D:\\MSSQL\\DATA\\\r\n"
              "CaleFisierBak=D:\\KIT\\BAZE DE DATE\\\r\n"
              "Databases=" +
                  kDatabases +
                  "\r\n"
                  "Backup=0\r\n"
                  "Zip=0\r\n"
                  "TipServer=2000\r\n");
    EXPECT_EQ(joinSettingsLines(restoreDefaultSettings(PathStyle::Posix)),
              "CaleFisiereBD=/var/opt/mssql/data/\r\n"
              "CaleFisierBak=/var/opt/mssql/KIT/BAZE DE DATE/\r\n"
              "Databases=" +
                  kDatabases +
                  "\r\n"
                  "Backup=0\r\n"
                  "Zip=0\r\n"
                  "TipServer=2000\r\n");
}

TEST(DefaultSettings, TwelveDefaultDatabaseNames) {
    const std::string value = GetSetting(restoreDefaultSettings(), "DataBases");
    EXPECT_EQ(std::count(value.begin(), value.end(), ','), 11);
    EXPECT_EQ(value, GetSetting(consoleDefaultSettings(), "DataBases"));
}

TEST(DefaultSettings, NativeStyleOnThisSystem) {
#ifdef _WIN32
    EXPECT_EQ(consoleDefaultSettings(), consoleDefaultSettings(PathStyle::Windows));
#else
    EXPECT_EQ(consoleDefaultSettings(), consoleDefaultSettings(PathStyle::Posix));
#endif
}

} // namespace
} // namespace korvane
