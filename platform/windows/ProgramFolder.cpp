#include "platform/ProgramFolder.h"

#include "platform/FileIO.h"
#include "platform/windows/WindowsCalls.h"

namespace korvane {

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return parentFolder(windows::utf8Text(path));
        }
        path.resize(path.size() * 2); // a long path: cut short, try again with more room
    }
}

} // namespace korvane
