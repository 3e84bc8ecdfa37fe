#include "service/Service.h"

#include <csignal>
#include <cstring>
#include <iostream>

using korvane::Service;
using korvane::ServiceEvents;

namespace {

constexpr const char* kUsage = "Usage: KorvaneService [--settings PATH]\n"
                               "Runs the backup schedule of backup.ini (in the working folder "
                               "unless PATH names another) without a window.\n";

} // namespace

int main(int argc, char* argv[]) {
    Service::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
            options.settingsPath = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "KorvaneService: unknown argument '" << argv[i] << "'\n" << kUsage;
            return 2;
        }
    }
    // A server that drops the connection must end a command, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    ServiceEvents events({SIGTERM, SIGINT, SIGHUP}); // before any thread starts
    Service service(events, std::cerr, std::move(options));
    return service.run();
}
