// zippack [--no-verify] ARCHIVE FILE: adds FILE to the ZIP archive and prints the number of files
// added. --no-verify leaves out the read-back of the new entry, to measure what it costs.
#include "archive/TZip.h"
#include "platform/InlineHost.h"

#include <iostream>
#include <string_view>

namespace {

class BenchZip : public korvane::TZip {
public:
    using TZip::setVerifyNewEntry;
    using TZip::TZip;
};

} // namespace

int main(int argc, char** argv) {
    const bool verify = argc < 2 || std::string_view(argv[1]) != "--no-verify";
    if (argc != (verify ? 3 : 4)) {
        std::cerr << "usage: zippack [--no-verify] ARCHIVE FILE\n";
        return 2;
    }
    korvane::InlineHost host;
    BenchZip zip(host);
    zip.setVerifyNewEntry(verify);
    zip.OnError = [](const std::string& fileName, int code, const std::string& text) {
        std::cerr << "zippack: " << fileName << ": " << code << " " << text << "\n";
    };
    const int added = zip.CompressFile(argv[argc - 2], argv[argc - 1]);
    std::cout << added << "\n";
    return added == 1 ? 0 : 1;
}
