#include "archive/ZipErrors.h"

namespace korvane {

std::string zipErrorText(int code) {
    switch (code) {
    case kErrorWriting:
        return "Error writing to file";
    case kErrorInvalidDirectory:
        return "Invalid directory";
    case kErrorDiskFull:
        return "Disk full";
    case kErrorNotAccessible:
        return "is not accessible";
    case kErrorFileNotFound:
        return "File not found";
    case kErrorOpening:
        return "Error opening file";
    case kErrorReading:
        return "Error reading file or unexpected end of file";
    case kErrorNothingToDo:
    case kErrorNothingToDoAlso:
        return "Nothing to do";
    case kErrorRequiredEvent:
        return "Required event not assigned";
    case kErrorUnsupportedMethod:
        return "Unsupported compression method";
    case kErrorDataMismatch:
        return "archive data does not match the backup file";
    case kErrorArchiveChanged:
        return "another program wrote the archive meanwhile";
    case kErrorArchiveBusy:
        return "another program is writing the archive";
    default:
        return {};
    }
}

std::string failureText(const ZipFailure& failure) {
    const std::string text = zipErrorText(failure.code);
    return failure.systemReason.empty() ? text : text + ": " + failure.systemReason;
}

} // namespace korvane
