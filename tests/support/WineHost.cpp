#include "tests/support/WineHost.h"

#include "platform/FileIO.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <windows.h>

namespace korvane::testing {
namespace {

// Long enough for the packing of a large file by a peer on a loaded machine.
constexpr auto kHostCommandTimeout = std::chrono::minutes(20);

std::wstring wide(const std::string& utf8) {
    std::wstring text(utf8.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string temporaryName(const std::string& stem) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    std::string path;
    for (const wchar_t* c = folder; *c; ++c)
        path += static_cast<char>(*c); // Wine's temporary folder is ASCII
    static std::mt19937 generator{std::random_device{}()};
    return path + stem + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(generator());
}

} // namespace

std::string hostPathOf(const std::string& windowsPath) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    static const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (unixName == nullptr)
        throw std::runtime_error("not running under Wine: no host path for " + windowsPath);
    char* name = unixName(wide(windowsPath).c_str());
    if (name == nullptr)
        throw std::runtime_error("Wine has no host path for " + windowsPath);
    std::string path = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return path;
}

std::string shellWord(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRun runOnHost(const std::string& shellCommand) {
    const std::string base = temporaryName("korvane-host-");
    const std::string script = base + ".sh";
    const std::string output = base + ".out";
    const std::string status = base + ".status";
    const std::string hostStatus = hostPathOf(status);
    // The script's one argument is its path: no quoting rules of Windows command lines apply.
    writeWholeFile(script,
                   "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n{\n" + shellCommand + "\n} >" +
                       shellWord(hostPathOf(output)) + " 2>&1 </dev/null\necho $? >" +
                       shellWord(hostStatus + ".part") + "\nmv " + shellWord(hostStatus + ".part") +
                       " " + shellWord(hostStatus) + "\n",
                   NewFilePermissions::Default);
    std::wstring commandLine = L"/bin/sh " + wide(hostPathOf(script));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    if (!::CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        ::DeleteFileW(wide(script).c_str());
        return {-1, "cannot start /bin/sh on the host"};
    }
    const auto deadline = std::chrono::steady_clock::now() + kHostCommandTimeout;
    while (!fileExists(status) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fileExists(status)) {
        run.exitCode = std::stoi(readWholeFile(status));
        run.output = readWholeFile(output);
    } else {
        run.output = "timed out: " + shellCommand;
    }
    for (const std::string& file : {script, output, status})
        ::DeleteFileW(wide(file).c_str());
    return run;
}

} // namespace korvane::testing
