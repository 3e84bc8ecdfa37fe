#include "console/engine/Console.h"
#include "platform/InlineHost.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeConsoleView.h"
#include "tests/support/HistoryFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::HistoryLines;
using testing::readBytes;
using testing::readHistory;
using testing::StandinServer;
using testing::TemporaryFolder;
using testing::writeBytes;
using Names = std::vector<std::string>;

// A file the process holds open whose name ends so; empty when none.
std::string openFileEndingWith(pid_t process, const std::string& ending) {
    std::error_code error;
    for (const auto& descriptor :
         fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        const std::string target = fs::read_symlink(descriptor.path(), error).string();
        if (target.size() >= ending.size() &&
            target.compare(target.size() - ending.size(), ending.size(), ending) == 0)
            return target;
    }
    return {};
}

// The real program against the stand-in, started in its folder as systemd starts it.
class ServiceProcessTest : public ::testing::Test {
protected:
    void writeSettings(const StandinServer& server, const Names& lines) const {
        std::string content = "Server=" + server.serverName() +
                              "\r\nUser=sa\r\nParola=\r\nCaleBAK=" + folder.file("bak") + "/\r\n";
        for (const std::string& line : lines)
            content += line + "\r\n";
        writeBytes(folder.file("backup.ini"), content);
    }
    ChildProcess start(const std::string& workingFolder) const {
        return ChildProcess({KORVANE_SERVICE_PATH}, workingFolder);
    }
    Names folderEntries(const std::string& dbName) const {
        Names names;
        for (const auto& entry : fs::directory_iterator(folder.file("bak/" + dbName)))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // SIGTERM, then the program must end with status 0 within 10 seconds.
    void stopAndExpectAQuickEnd(ChildProcess& service) {
        service.signal(SIGTERM);
        const std::optional<int> status = service.waitForExit(10s);
        ASSERT_TRUE(status) << "still running 10 s after SIGTERM:\n" << service.output();
        EXPECT_EQ(*status, 0) << service.output();
        EXPECT_EQ(service.output().find("nu s-a oprit la timp"), std::string::npos)
            << "the work under way stopped by itself:\n"
            << service.output();
    }

    TemporaryFolder folder;
};

// The server stops the backup it was writing, and the next queued database is not started.
TEST_F(ServiceProcessTest, SigtermDuringABackupCancelsTheServerCommand) {
    StandinServer server({.databases = {"SALES", "STOCK"}, .faults = {"delay backup 60000 at 30"}});
    writeSettings(server, {"BAKLASTART=1", "[BAZE]", "1#SALES,0,0,0,0,0,0,0,0,00,00",
                           "1#STOCK,0,0,0,0,0,0,0,0,00,00"});
    ChildProcess service = start(folder.path());
    ASSERT_TRUE(service.waitForOutput("Backup SALES: inceput.", 30s)) << service.output();
    std::this_thread::sleep_for(1s); // the backup command is under way by then

    stopAndExpectAQuickEnd(service);
    const HistoryLines lines = readHistory(folder.file("istoric.log"));
    ASSERT_EQ(lines.size(), 1u) << service.output();
    EXPECT_EQ(lines[0][2] + " " + lines[0][3] + " " + lines[0][4], "Backup SALES EROARE");
    EXPECT_NE(lines[0][5].find("cancel"), std::string::npos) << lines[0][5];
    EXPECT_EQ(folderEntries("SALES"), Names{});
    EXPECT_FALSE(fs::exists(folder.file("bak/STOCK")));
    EXPECT_NE(service.output().find("Oprire ceruta (SIGTERM).\nThe command was cancelled.\n"),
              std::string::npos)
        << service.output();
}

// Packing breaks off at its next block: the .bak the server wrote stays whole, and neither an
// archive nor a temporary file is left.
TEST_F(ServiceProcessTest, SigtermDuringPackingKeepsTheBakAndLeavesNoArchive) {
    StandinServer server({.databases = {"BIG:300"}});
    writeSettings(server, {"BAKLASTART=1", "[BAZE]", "1#BIG,0,0,0,0,0,0,0,0,00,00"});
    ChildProcess service = start(folder.path());
    // Packing has begun when the service holds the .bak open: only the packing reads it.
    std::string bak;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (bak.empty() && std::chrono::steady_clock::now() < deadline) {
        bak = openFileEndingWith(service.pid(), ".bak");
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(bak.empty()) << service.output();

    stopAndExpectAQuickEnd(service);
    EXPECT_EQ(folderEntries("BIG"), Names{fs::path(bak).filename().string()});
    EXPECT_EQ(StandinServer::backedUpDatabase(bak), "BIG");
    const HistoryLines lines = readHistory(folder.file("istoric.log"));
    ASSERT_EQ(lines.size(), 1u) << service.output();
    EXPECT_EQ(lines[0][4], "EROARE");
    EXPECT_NE(lines[0][5].find("bak_octeti=" + std::to_string(fs::file_size(bak))),
              std::string::npos)
        << lines[0][5];
    EXPECT_NE(lines[0][5].find("Fisierul de backup a fost pastrat: | " + bak), std::string::npos)
        << lines[0][5];
}

TEST_F(ServiceProcessTest, SighupReadsBackupIniAgain) {
    StandinServer server({.databases = {"SALES"}});
    writeSettings(server, {"[BAZE]"});
    ChildProcess service = start(folder.path());
    ASSERT_TRUE(service.waitForOutput("Conectat la", 30s)) << service.output();
    service.signal(SIGHUP);
    EXPECT_TRUE(service.waitForOutput("backup.ini recitit.", 10s)) << service.output();
    stopAndExpectAQuickEnd(service);
}

// The second scheduler to start on one backup.ini says who runs it and ends: the service with
// status 1, the console with its box. A holder that dies, however it dies, lets go.
TEST_F(ServiceProcessTest, OneSchedulerPerBackupIni) {
    StandinServer server({.databases = {"SALES"}});
    writeSettings(server, {"[BAZE]"});
    const std::string before = readBytes(folder.file("backup.ini"));
    ChildProcess first = start(folder.path());
    ASSERT_TRUE(first.waitForOutput("Conectat la", 30s)) << first.output();
    const std::string refusal =
        "Backup-urile programate din acest backup.ini sunt facute deja de KorvaneService "
        "(procesul " +
        std::to_string(first.pid()) + "). Programul se inchide.";

    TemporaryFolder linked;
    fs::create_symlink(folder.file("backup.ini"), linked.file("backup.ini"));
    for (const std::string& where : {folder.path(), linked.path()}) {
        SCOPED_TRACE(where);
        ChildProcess second = start(where);
        EXPECT_EQ(second.waitForExit(30s), 1);
        EXPECT_NE(second.output().find(refusal), std::string::npos) << second.output();
    }
    InlineHost host;
    testing::FakeConsoleView view;
    const ManualClock clock;
    Console console(view, host, clock, folder.file("backup.ini"));
    EXPECT_EQ(console.FormCreate(), Console::StartOutcome::EndProgram);
    EXPECT_EQ(host.messages(), Names{refusal});
    EXPECT_TRUE(console.ExitRequested);
    EXPECT_EQ(readBytes(folder.file("backup.ini")), before);
    EXPECT_TRUE(readHistory(folder.file("istoric.log")).empty());

    first.signal(SIGKILL);
    ASSERT_TRUE(first.waitForExit(10s));
    ChildProcess next = start(folder.path());
    EXPECT_TRUE(next.waitForOutput("Conectat la", 30s)) << next.output();
    stopAndExpectAQuickEnd(next);
}

TEST(ServiceProgram, NeedsNoQtAndRefusesUnknownArguments) {
    const testing::ProgramRun libraries = testing::runProgram({"ldd", KORVANE_SERVICE_PATH});
    ASSERT_EQ(libraries.exitCode, 0) << libraries.output;
    EXPECT_EQ(libraries.output.find("libQt"), std::string::npos) << libraries.output;

    const testing::ProgramRun wrong = testing::runProgram({KORVANE_SERVICE_PATH, "--setings"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("unknown argument '--setings'"), std::string::npos) << wrong.output;
    EXPECT_NE(wrong.output.find("Usage: KorvaneService [--settings PATH]"), std::string::npos);
}

} // namespace
} // namespace korvane
