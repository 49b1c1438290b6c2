#include "common/base64.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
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

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBase64,
    testing::Values(DecodeCase{"", "", nullptr}, DecodeCase{"YWJj", "abc", nullptr},
                    DecodeCase{"YWI=", "ab", nullptr}, DecodeCase{"YQ==", "a", nullptr},
                    DecodeCase{"YW\r\nJj", "abc", nullptr},
                    DecodeCase{"YWJj\nYWJj\n", "abcabc", nullptr},
                    DecodeCase{"YQ=\n=", "a", nullptr},
                    DecodeCase{"YW Jj", nullptr, "illegal base64 data at input byte 2"},
                    DecodeCase{"YWJ", nullptr, "illegal base64 data at input byte 0"},
                    DecodeCase{"YWJjY", nullptr, "illegal base64 data at input byte 4"},
                    DecodeCase{"YQ=", nullptr, "illegal base64 data at input byte 3"},
                    DecodeCase{"Y===", nullptr, "illegal base64 data at input byte 1"},
                    DecodeCase{"YQ==YQ==", nullptr, "illegal base64 data at input byte 4"},
                    DecodeCase{"YQ=x", nullptr, "illegal base64 data at input byte 2"},
                    DecodeCase{"YWJj-", nullptr, "illegal base64 data at input byte 4"}),
    [](const testing::TestParamInfo<DecodeCase>& param) {
        return "case" + std::to_string(param.index);
    });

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
