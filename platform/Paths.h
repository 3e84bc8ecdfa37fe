#pragma once

namespace korvane {

// How the paths of default values are written.
enum class PathStyle {
    Posix,   // "/var/opt/mssql/..."
    Windows, // "D:\..."
};

PathStyle nativePathStyle();

// The separator that every composed path uses on this system.
char nativeSeparator();

} // namespace korvane
