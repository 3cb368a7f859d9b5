/*
 * Checks that CopyToBuffer keeps at most size minus one bytes, never splits a multi-byte character
 * and always ends with a terminator, and that AppendToBuffer fills up to the limit and returns
 * false when it had to cut.
 */
#include "text_buffer.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace tessaly;

TEST(TextBuffer, copies_whole_characters_and_always_terminates)
{
    std::array<char, 6> buffer{};
    buffer.fill('x');
    CopyToBuffer(QStringLiteral("abcdefgh"), buffer.data(), int(buffer.size()));
    EXPECT_STREQ(buffer.data(), "abcde");
    // In UTF-8 the é takes two bytes, so "abcdé" needs six bytes plus a terminator. That does not
    // fit in six, so only "abcd" is kept.
    CopyToBuffer(QStringLiteral("abcdé"), buffer.data(), int(buffer.size()));
    EXPECT_STREQ(buffer.data(), "abcd");
}

TEST(TextBuffer, append_stops_at_the_limit_and_says_so)
{
    std::array<char, 8> buffer{};
    EXPECT_TRUE(AppendToBuffer(QStringLiteral("abc"), buffer.data(), int(buffer.size())));
    EXPECT_FALSE(AppendToBuffer(QStringLiteral("defghij"), buffer.data(), int(buffer.size())));
    EXPECT_STREQ(buffer.data(), "abcdefg");
    EXPECT_EQ(std::strlen(buffer.data()), 7u);
}
