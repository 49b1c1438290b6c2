/*
 * Checks the UTF-8 helpers: validity, ASCII-run scanning, and encoding and decoding single code
 * points.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace {

// Cut sequences, lone continuation bytes, overlong forms, surrogates and values above U+10FFFF are
// invalid, so Latin-1 bytes are refused.
TEST(Utf8, ValidityFollowsTheStandard) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"ascii", true},
        {"\xc3\xa9", true},
        {"\xef\xbb\xbf" "bom", true},
        {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
        {"\xc3", false},              // cut
        {"\x80", false},              // lone continuation
        {"\xc1\xbf", false},          // overlong
        {"\xe0\x9f\xbf", false},      // overlong three-byte
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xff", false},
        {"abc\xe9", false},           // Latin-1 é
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(common::isValidUtf8(text), valid) << text;
}

// asciiRunEnd returns the index of the first non-ASCII byte at or after the start, or the size if
// there is none. Starting at 16 gives 16 because é's lead byte is there, and from 18 the "xyz"
// runs to the end.
TEST(Utf8, AsciiRunEndsAtTheFirstOtherByte) {
    const std::string text = "0123456789abcdef\xc3\xa9xyz";
    EXPECT_EQ(common::asciiRunEnd(text, 0), 16u);
    EXPECT_EQ(common::asciiRunEnd(text, 3), 16u);
    EXPECT_EQ(common::asciiRunEnd(text, 16), 16u);
    EXPECT_EQ(common::asciiRunEnd(text, 18), text.size());
    EXPECT_EQ(common::asciiRunEnd("", 0), 0u);
    // A long ASCII run with bad bytes after it is still refused.
    EXPECT_FALSE(common::isValidUtf8(std::string(100, 'a') + "\xff"));
}

// These code points take 1, 2, 3 and 4 bytes. The sequence length found at 0 must cover the whole
// string, and decoding it must give back the code point.
TEST(Utf8, AppendsAndDecodesCodePoints) {
    for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
        std::string s;
        common::appendUtf8(s, cp);
        size_t len = common::utf8SequenceLength(s, 0);
        ASSERT_EQ(len, s.size());
        EXPECT_EQ(common::utf8CodePoint(s, 0, len), cp);
    }
}

}  // namespace
