#pragma once

#include <cstdint>

namespace korvane::testing {

// Makes every write past limit bytes of any file fail (EFBIG) while it lives, as a full disk
// would; unlike a read-only folder it also holds for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t m_previousLimit;
    void (*m_previousHandler)(int);
};

} // namespace korvane::testing
