#pragma once

#include <string>

namespace korvane {

// The codes of the archive writer's error table, each with its text; the writer reports some of
// them to its error handler.
enum ZipErrorCode : int {
    kErrorWriting = 25136,
    kErrorInvalidDirectory = 25158,
    kErrorDiskFull = 25160,
    kErrorNotAccessible = 25170,
    kErrorFileNotFound = 25192,
    kErrorOpening = 25235,
    kErrorReading = 25236,
    kErrorNothingToDo = 25268,
    kErrorRequiredEvent = 25270,
    kErrorUnsupportedMethod = 25326,
    kErrorNothingToDoAlso = 26859, // a second code with the same text
    // Ours: the new entry, read back and inflated, differs from the file it was made from.
    kErrorDataMismatch = 25900,
    // Ours: another writer replaced or made the archive while this one built its own.
    kErrorArchiveChanged = 25901,
    // Ours: another writer of this system kept the archive for longer than this one waits.
    kErrorArchiveBusy = 25902,
};

// The text that goes with a code; empty for a code that is not the writer's.
std::string zipErrorText(int code);

// A failure that ends the operation (or one entry) with its code.
struct ZipFailure {
    int code;
    std::string fileName;
    std::string systemReason = {}; // why the system refused, when it did
};

// The code's text, followed by the system's reason when there is one.
std::string failureText(const ZipFailure& failure);

} // namespace korvane
