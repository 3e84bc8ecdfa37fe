#pragma once

#include "platform/TempFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvane {

bool fileExists(const std::string& path);

// The whole content of a file; throws FileError with the system's reason.
std::string readWholeFile(const std::string& path);

// Replaces the whole file in one step: readers see the old content or the new, never a part.
// Throws FileError; a failed write leaves the old file as it was.
void writeWholeFile(const std::string& path, std::string_view bytes,
                    NewFilePermissions permissions);

// The file a symbolic link leads to, so that a file shared through a link stays shared when it is
// replaced; the path itself when it is no link.
std::string linkTarget(const std::string& path);

// Copies source to target through a temporary file beside target, so that target appears whole
// or not at all, with permissions, and never overwrites: false when a file named target exists.
// betweenBlocks runs before each block copied. Throws FileError on any other failure.
bool copyFileWithoutOverwrite(const std::string& source, const std::string& target,
                              NewFilePermissions permissions,
                              const std::function<void()>& betweenBlocks = {});

// Whether the two files hold the same bytes, read afresh from each; betweenBlocks runs before
// each block compared. Throws FileError when either cannot be read.
bool sameContent(const std::string& first, const std::string& second,
                 const std::function<void()>& betweenBlocks = {});

// Removes the file at path; throws FileError when it cannot, also when there is none.
void removeFile(const std::string& path);

// An entry of a folder: its name, and whether it is a file that holds data itself (no folder, no
// link, no device).
struct FolderEntry {
    std::string name;
    bool regularFile = false;
};

// What a folder holds, "." and ".." left out, in no particular order. Throws FileError when the
// folder cannot be listed.
std::vector<FolderEntry> folderEntries(const std::string& folder);

// The folder part of a path, without its trailing separator; "." for a bare name.
std::string parentFolder(const std::string& path);

// Makes the folder and every missing one above it; a trailing separator is allowed. False with
// the system's reason in error when it cannot.
bool createFolders(const std::string& path, std::error_code& error);

} // namespace korvane
