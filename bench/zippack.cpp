// zippack ARCHIVE FILE: adds FILE to the ZIP archive and prints the number of files added.
#include "archive/TZip.h"
#include "platform/InlineHost.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zippack ARCHIVE FILE\n";
        return 2;
    }
    korvane::InlineHost host;
    korvane::TZip zip(host);
    zip.OnError = [](const std::string& fileName, int code, const std::string& text) {
        std::cerr << "zippack: " << fileName << ": " << code << " " << text << "\n";
    };
    const int added = zip.CompressFile(argv[1], argv[2]);
    std::cout << added << "\n";
    return added == 1 ? 0 : 1;
}
