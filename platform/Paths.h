#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// How the paths of default values are written.
enum class PathStyle {
    Posix,   // "/var/opt/mssql/..."
    Windows, // "D:\..."
};

PathStyle nativePathStyle();

// The separator that every composed path uses on this system.
char nativeSeparator();

// Whether c ends a folder's name: "/" and, on Windows, "\\" too.
bool isPathSeparator(char c);

// The last part of a path, after its folders.
std::string fileNameOf(const std::string& path);

// The path of name inside folder, with one separator between them.
std::string pathIn(const std::string& folder, const std::string& name);

// What keeps a text from being the name of one file or folder. Such a text made into a path
// would name another place ("..", "a/b") or a path that reads back differently.
struct FileNameFault {
    enum class Kind {
        DotName,   // "." or ".."
        Separator, // the character is a path separator
        LineBreak, // CR or LF
        Nul,
        Character,    // Windows: a character its file names cannot hold
        ReservedName, // Windows: a device's name, CON, NUL, COM1...
        Ending,       // Windows: a dot or a blank at the end, which Windows drops
    };
    Kind kind;
    char character = 0; // for Separator and Character
};

// Why name cannot be the name of one file or folder on this system; none when it can. The empty
// name passes: it adds nothing to a path.
std::optional<FileNameFault> fileNameFault(std::string_view name);
// The faults only this system knows, looked for by fileNameFault after the others.
std::optional<FileNameFault> systemFileNameFault(std::string_view name);

} // namespace korvane
