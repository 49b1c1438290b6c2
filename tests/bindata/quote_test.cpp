#include <gtest/gtest.h>

#include "bindata/bindata.h"

namespace {

TEST(Quote, WritesAQuotedStringLiteral) {
    struct Case {
        std::string text;
        const char* quoted;
    } cases[] = {
        {"resources/app", R"("resources/app")"},
        {"", R"("")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
        {std::string("\0\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"\xff\xc3", R"("\xff\xc3")"},                        // not UTF-8
        {"\xc2\x85\xe2\x80\xa8", R"("\u0085\u2028")"},         // next line, line separator
        {"\xef\xbb\xbf", R"("\ufeff")"},                      // byte order mark
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},                // an encoded surrogate is no UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(bindata::quote(c.text), c.quoted);
}

}  // namespace
