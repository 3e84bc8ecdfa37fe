#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::testing {

struct ExpectedEntry {
    std::string name;         // as the archive stores it
    std::string expectedPath; // a file holding the bytes the entry must extract to
};

// Reads the archive with independent readers (`unzip -t`, `7zz t`, Python's zipfile with its
// testzip() and the bytes of every named entry compared with its file) and has `unzip -Z1`,
// `bsdtar -tf` and `7zz l` list the names, which must hold every named entry as given. Success
// only when all agree; otherwise what each reader said.
//     EXPECT_TRUE(archiveHolds(zipPath, {{"SALES_20060315_143005.bak", bakCopy}}));
::testing::AssertionResult archiveHolds(const std::string& archivePath,
                                        const std::vector<ExpectedEntry>& entries);

} // namespace korvane::testing
