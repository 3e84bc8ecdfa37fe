#include "tests/support/UndeletableFile.h"

#include <windows.h>

namespace korvane::testing {

UndeletableFile::UndeletableFile(std::string path)
    : m_path(std::move(path)) {
    const std::wstring wide(m_path.begin(), m_path.end()); // the tests' paths here are ASCII
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_held = file != INVALID_HANDLE_VALUE;
    m_handle = m_held ? file : nullptr;
}

UndeletableFile::~UndeletableFile() {
    if (m_held)
        ::CloseHandle(m_handle);
}

} // namespace korvane::testing
