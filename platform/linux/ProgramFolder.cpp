#include "platform/ProgramFolder.h"

#include "platform/FileIO.h"

#include <filesystem>

namespace korvane {

std::string programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : parentFolder(program.string());
}

} // namespace korvane
