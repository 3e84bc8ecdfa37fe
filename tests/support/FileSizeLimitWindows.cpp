#include "tests/support/FileSizeLimit.h"

#include <stdexcept>

namespace korvane::testing {

// Tests of a full disk skip on Windows before they come here.
FileSizeLimit::FileSizeLimit(std::uint64_t) {
    throw std::logic_error("no file size limit on Windows");
}

FileSizeLimit::~FileSizeLimit() = default;

} // namespace korvane::testing
