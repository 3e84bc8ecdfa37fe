#include "common/SqlEncryption.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SqlEncryption, OnlyZeroAndOneChangeWhatCriptareLeavesToTheServer) {
    const struct {
        Settings settings;
        SqlEncryption expected;
    } cases[] = {
        {{"Server=db1"}, SqlEncryption::WhenOffered},
        {{"Criptare="}, SqlEncryption::WhenOffered},
        {{"Criptare=0"}, SqlEncryption::Never},
        {{"criptare=1"}, SqlEncryption::Required},
        {{"Criptare= 1"}, SqlEncryption::WhenOffered},
        {{"Criptare=yes"}, SqlEncryption::WhenOffered},
        {{"Criptare=2"}, SqlEncryption::WhenOffered},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encryptionSetting(c.settings), c.expected) << c.settings.front();
}

} // namespace
} // namespace korvane
