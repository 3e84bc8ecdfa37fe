#pragma once

#include <string>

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

} // namespace korvane
