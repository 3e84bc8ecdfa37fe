#include "platform/FileError.h"

#include <cstring>

namespace korvane {

FileError::FileError(const std::string& what, const std::string& path, int errorNumber)
    : std::runtime_error(what + " '" + path + "': " + std::strerror(errorNumber))
    , m_path(path)
    , m_errorNumber(errorNumber) {}

} // namespace korvane
