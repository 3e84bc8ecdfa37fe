#include "archive/ZipErrors.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ZipErrors, EveryCodeOfTheTableHasItsText) {
    const std::pair<int, const char*> table[] = {
        {25136, "Error writing to file"},
        {25158, "Invalid directory"},
        {25160, "Disk full"},
        {25170, "is not accessible"},
        {25192, "File not found"},
        {25235, "Error opening file"},
        {25236, "Error reading file or unexpected end of file"},
        {25268, "Nothing to do"},
        {25270, "Required event not assigned"},
        {25326, "Unsupported compression method"},
        {26859, "Nothing to do"},
    };
    for (const auto& [code, text] : table) {
        SCOPED_TRACE(code);
        EXPECT_EQ(zipErrorText(code), text);
    }
    EXPECT_EQ(zipErrorText(25137), "") << "not a code of the writer";
}

} // namespace
} // namespace korvane
