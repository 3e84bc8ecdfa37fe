// sqlstandin: a stand-in SQL Server for tests and the demo. See README.md beside this file.
#include "tools/sqlstandin/Account.h"
#include "tools/sqlstandin/Catalogue.h"
#include "tools/sqlstandin/Options.h"
#include "tools/sqlstandin/Server.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

using namespace korvane::sqlstandin;

int g_stopPipe[2] = {-1, -1};

void requestStop(int) {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(g_stopPipe[1], &byte, 1);
}

// Whoever started the server holds its standard input open; when it ends, so does the server.
void stopAtEndOfInput() {
    std::thread([] {
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        requestStop(0);
    }).detach();
}

void prepareState(const Options& options, Catalogue& catalogue, FaultSwitches& faults,
                  Logins& logins) {
    for (const SeededDatabase& database : options.databases)
        if (!catalogue.find(database.name))
            catalogue.seed(database.name, database.megabytes * 1024 * 1024);
    if (!options.faults.empty())
        faults.write(options.faults);
    logins.prepare(options.logins);
}

int serve(const Options& options) {
    const std::string state = std::filesystem::absolute(options.stateFolder).lexically_normal();
    std::filesystem::create_directories(state);
    // Read while the files are still the caller's to read.
    std::shared_ptr<const TlsCredentials> tlsCredentials;
    if (!options.certificateFile.empty())
        tlsCredentials = std::make_shared<TlsCredentials>(options.certificateFile, options.keyFile,
                                                          options.tlsProfile);
    if (!options.runAs.empty())
        runAsAccount(options.runAs, state);
    Catalogue catalogue(state);
    catalogue.mapDrives(options.drives);
    FaultSwitches faults(state + "/faults");
    Logins logins(state + "/logins");
    prepareState(options, catalogue, faults, logins);

    ServerContext context{
        {options.release, catalogue}, faults, logins, options.serverName, options.verbose};
    context.tlsCredentials = tlsCredentials;
    context.tlsMode = options.tls;
    Server server(options.port, context);
    if (::pipe(g_stopPipe) != 0)
        throw std::runtime_error("cannot create the stop pipe");
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::signal(SIGPIPE, SIG_IGN);
    if (options.stopAtEndOfInput)
        stopAtEndOfInput();
    // Tests wait for this line before they connect.
    std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;
    server.run(g_stopPipe[0]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return serve(parseOptions({argv + 1, argv + argc}));
    } catch (const UsageError& error) {
        std::cerr << "sqlstandin: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "sqlstandin: " << error.what() << "\n";
        return 1;
    }
}
