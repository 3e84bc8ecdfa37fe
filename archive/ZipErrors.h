#pragma once

#include <string>

namespace korvane {

// The codes that the archive writer reports to its error handler.
enum ZipErrorCode : int {
    kErrorWriting = 25136,
    kErrorInvalidDirectory = 25158,
    kErrorDiskFull = 25160,
    kErrorNotAccessible = 25170,
    kErrorOpening = 25235,
    kErrorReading = 25236,
    kErrorNothingToDo = 25268,
    kErrorRequiredEvent = 25270,
    // Ours: the new entry, read back and inflated, differs from the file it was made from.
    kErrorDataMismatch = 25900,
};

// The text that goes with a code; empty for a code that is not the writer's.
std::string zipErrorText(int code);

// A failure that ends the operation (or one entry) with its code.
struct ZipFailure {
    int code;
    std::string fileName;
};

} // namespace korvane
