/*
 * Checks common::decodeBase64 against a table in which each case names either the expected bytes
 * or the exact error text. encodeBase64 is checked by round-tripping every byte value through the
 * decoder.
 */
#include "common/base64.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace {

using sorvani_test::PrintTo;

// expected chooses the branch: when it is null, error holds the full expected message.
struct DecodeCase {
    const char* label;
    const char* input;
    const char* expected;  // nullptr when an error is expected
    const char* error;
};

class DecodeBase64 : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBase64, GivesBytesOrTheOffsetOfTheFirstBadByte) {
    const DecodeCase& c = GetParam();
    auto result = common::decodeBase64(c.input);
    if (c.expected) {
        ASSERT_TRUE(result.ok()) << result.error().text;
        EXPECT_EQ(*result, c.expected);
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text, c.error);
    }
}

// Only the standard alphabet with padding is accepted, and CR and LF are skipped anywhere, even
// between the two '='. Any other stray byte, such as the blank or '-', is reported at its own
// offset. A group with too few characters reports where that group starts, so "YWJ" gives 0 and
// "YWJjY" gives 4, while "YQ=" gives 3, the end of the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBase64,
    testing::Values(
        DecodeCase{"empty", "", "", nullptr},
        DecodeCase{"three bytes", "YWJj", "abc", nullptr},
        DecodeCase{"one padding", "YWI=", "ab", nullptr},
        DecodeCase{"two padding", "YQ==", "a", nullptr},
        DecodeCase{"CR LF skipped", "YW\r\nJj", "abc", nullptr},
        DecodeCase{"line feeds skipped", "YWJj\nYWJj\n", "abcabc", nullptr},
        DecodeCase{"line feed inside padding", "YQ=\n=", "a", nullptr},
        DecodeCase{"blank", "YW Jj", nullptr, "illegal base64 data at input byte 2"},
        DecodeCase{"short quantum", "YWJ", nullptr, "illegal base64 data at input byte 0"},
        DecodeCase{"one character over", "YWJjY", nullptr, "illegal base64 data at input byte 4"},
        DecodeCase{"padding cut short", "YQ=", nullptr, "illegal base64 data at input byte 3"},
        DecodeCase{"three padding", "Y===", nullptr, "illegal base64 data at input byte 1"},
        DecodeCase{"data after padding", "YQ==YQ==", nullptr,
                   "illegal base64 data at input byte 4"},
        DecodeCase{"letter after padding", "YQ=x", nullptr, "illegal base64 data at input byte 2"},
        DecodeCase{"URL alphabet", "YWJj-", nullptr, "illegal base64 data at input byte 4"}));

// Lengths 0 to 3 cover two, one and no padding characters, and 256 covers every byte value.
TEST(EncodeBase64, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (size_t len : {0u, 1u, 2u, 3u, 100u, 256u}) {
        auto decoded = common::decodeBase64(common::encodeBase64(bytes.substr(0, len)));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded, bytes.substr(0, len));
    }
}

}  // namespace
