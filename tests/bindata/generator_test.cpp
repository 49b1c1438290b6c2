/*
 * Tests the generator side of bindata. accessorName turns an embedded path into an identifier, and
 * accessorNames does this for a list and numbers the names that clash. gzipBlob compresses bytes
 * into a gzip member, and bindataRead must give the same bytes back or an error that names the
 * path.
 */
#include <gtest/gtest.h>

#include "bindata/bindata.h"
#include "bindata/generator/accessor_names.h"
#include "bindata/generator/gzip_blob.h"

namespace {

// Slashes, dashes and dots split words, and each word is capitalised with the rest lowercased, so
// "APP" gives "App" and "HTML" gives "Html". Underscores and digits stay inside a word ("my_view1"
// gives "My_view1"), and the empty word in "a--b" adds nothing.
TEST(AccessorName, FollowsThePathsWords) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"resources/app/static/js/index.js", "resourcesAppStaticJsIndexJs"},
        {"resources/app/my_view1.js", "resourcesAppMy_view1Js"},
        {"resources/APP/Index.HTML", "resourcesAppIndexHtml"},
        {"resources/app/font-awesome-4.7.0/x", "resourcesAppFontAwesome470X"},
        {"resources/a--b", "resourcesAB"},
        {"resources/app/9lives.txt", "resourcesApp9livesTxt"},
    };
    for (const Case& c : cases) EXPECT_EQ(bindata::accessorName(c.path), c.name) << c.path;
}

// The first three paths all map to "resourcesABTxt". The first keeps the plain name, and later
// ones get 2 and 3 in input order.
TEST(AccessorName, ClashesAreNumberedInWalkOrder) {
    const std::vector<std::string> names = bindata::accessorNames({
        "resources/A-B.txt", "resources/a-b.txt", "resources/a.b.txt", "resources/aBTxt2", "resources/c"});
    // "resources/aBTxt2" already names itself "resourcesAbtxt2", so no clash with the numbers.
    EXPECT_EQ(names, (std::vector<std::string>{"resourcesABTxt", "resourcesABTxt2", "resourcesABTxt3",
                                               "resourcesAbtxt2", "resourcesC"}));
    // Numbering skips names that other paths already produce, so the clash takes the next free
    // number.
    const std::vector<std::string> taken = bindata::accessorNames({"x/a2", "x/a", "x-a"});
    // "xA2" is taken by the first path, so the clash of "x-a" takes 3.
    EXPECT_EQ(taken, (std::vector<std::string>{"xA2", "xA", "xA3"}));
}

// Runs an empty, a short and a 200000-byte input. The 18-byte minimum is the 10-byte header plus
// the 8-byte trailer. Byte 9 is the operating-system field, and 255 marks it unknown.
TEST(GzipBlob, HeaderHoldsNoNameNoTimeAndUnknownSystem) {
    for (const std::string& bytes : {std::string(), std::string("hello"), std::string(200000, 'x')}) {
        auto blob = bindata::gzipBlob(bytes);
        ASSERT_TRUE(blob.ok());
        ASSERT_GE(blob->size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>((*blob)[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>((*blob)[1]), 0x8b);
        EXPECT_EQ((*blob)[2], 8);           // deflate
        EXPECT_EQ((*blob)[3], 0);           // no name, no comment, no extra
        EXPECT_EQ(blob->substr(4, 4), std::string(4, '\0'));  // time 0
        EXPECT_EQ(static_cast<unsigned char>((*blob)[9]), 255);
        auto back = bindata::bindataRead(*blob, "p");
        ASSERT_TRUE(back.ok()) << back.error().text;
        EXPECT_EQ(*back, bytes);
    }
}

// Each of the six inputs must fail, and the error must begin with "Read ", the path as quote
// writes it, and ": ".
TEST(BindataRead, BrokenBlobsNameThePathQuoted) {
    auto blob = bindata::gzipBlob("some bytes that compress");
    ASSERT_TRUE(blob.ok());
    const std::string good = *blob;
    std::string corrupt = good;
    // Byte 12 lies past the 10-byte header, inside the compressed data.
    corrupt[12] = static_cast<char>(corrupt[12] ^ 0x55);
    std::string badCrc = good;
    // The trailer is a CRC-32 followed by the 4-byte length, so size-6 falls inside the CRC.
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 1);
    const std::string cases[] = {
        "",                            // no header at all
        "not gzip at all",             // wrong magic
        good.substr(0, good.size() / 2),  // cut off
        corrupt,
        badCrc,
        good + "trailing",
    };
    for (const std::string& data : cases) {
        auto read = bindata::bindataRead(data, "res\"ources/x\\y");
        ASSERT_FALSE(read.ok());
        // rfind with position 0 only matches at the start, so this is a prefix check.
        EXPECT_EQ(read.error().text.rfind("Read \"res\\\"ources/x\\\\y\": ", 0), 0u) << read.error().text;
    }
}

}  // namespace
