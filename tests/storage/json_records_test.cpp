// The JSON rules of the records: UUID and time forms, key matching, null and absent fields,
// and the exact bytes of manifest.json.

#include <gtest/gtest.h>

#include "storage/json_decode.h"
#include "storage/json_encode.h"
#include "storage/point_in_time.h"
#include "storage/uuid.h"

namespace {

using storage::Manifest;

// parseUuid accepts the hyphenated form, upper case, 32 bare hex digits, braces, and a "urn:uuid:"
// prefix in any case. formatUuid always writes the lower-case 8-4-4-4-12 form.
TEST(Uuid, ReadsEveryTextFormAndWritesLowerCanonical) {
    const std::string canonical = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    for (const char* text : {"6ba7b810-9dad-11d1-80b4-00c04fd430c8",
                             "6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
                             "6ba7b8109dad11d180b400c04fd430c8",
                             "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}",
                             "urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8",
                             "URN:UUID:6BA7B810-9dad-11d1-80b4-00c04fd430c8"}) {
        auto id = storage::parseUuid(text);
        ASSERT_TRUE(id) << text;
        EXPECT_EQ(storage::formatUuid(*id), canonical) << text;
    }
}

TEST(Uuid, RefusesMalformedText) {
    // The refused forms are empty text, too few digits, a wrong separator, a non-hex digit,
    // parentheses instead of braces, a misspelled prefix and a trailing space.
    for (const char* text : {"", "6ba7b810", "6ba7b810x9dad-11d1-80b4-00c04fd430c8",
                             "6ba7b810-9dad-11d1-80b4-00c04fd430cg",
                             "(6ba7b810-9dad-11d1-80b4-00c04fd430c8)",
                             "urn:uid::6ba7b810-9dad-11d1-80b4-00c04fd430c8",
                             "6ba7b810-9dad-11d1-80b4-00c04fd430c8 "}) {
        EXPECT_FALSE(storage::parseUuid(text)) << text;
    }
    // The default, all-zero value is still written in the full hyphenated form.
    EXPECT_EQ(storage::formatUuid({}), "00000000-0000-0000-0000-000000000000");
}

TEST(PointInTime, WritesBackWithTheOffsetReadAndOnlyTheFractionNeeded) {
    struct Case {
        const char* read;
        const char* written;
    };
    // The offset is written back as read, except that +00:00 and -00:00 become Z. Trailing zeros
    // of the fraction are dropped, so ".120" becomes ".12" and ".000" disappears. More than nine
    // fraction digits are cut to nine, so ".1234567891" becomes ".123456789".
    const Case cases[] = {
        {"2026-01-05T09:30:00.125+01:00", "2026-01-05T09:30:00.125+01:00"},
        {"2026-01-05T09:30:00.120Z", "2026-01-05T09:30:00.12Z"},
        {"2026-01-05T09:30:00.000Z", "2026-01-05T09:30:00Z"},
        {"2026-01-05T09:30:00Z", "2026-01-05T09:30:00Z"},
        {"2026-01-05T09:30:00+00:00", "2026-01-05T09:30:00Z"},
        {"2026-01-05T09:30:00-00:00", "2026-01-05T09:30:00Z"},
        {"2026-01-05T09:30:00.000000001-05:30", "2026-01-05T09:30:00.000000001-05:30"},
        {"2026-01-05T09:30:00.1234567891Z", "2026-01-05T09:30:00.123456789Z"},
        {"2024-02-29T23:59:59+14:00", "2024-02-29T23:59:59+14:00"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        auto time = storage::parseRfc3339(c.read);
        // The streamed text is evaluated only when the assertion fails, so error() is read only
        // for a failed parse.
        ASSERT_TRUE(time) << c.read << ": " << time.error().text;
        EXPECT_EQ(storage::formatRfc3339(*time), c.written) << c.read;
    }
    // A default point in time writes as the year-one midnight UTC shown.
    EXPECT_EQ(storage::formatRfc3339({}), "0001-01-01T00:00:00Z");
}

TEST(PointInTime, RefusesTextThatIsNoRfc3339Time) {
    // The refused cases are: no time, a space instead of T, no offset, February 29 in a non-leap
    // year, month 13, hour 24, minute 60, second 60, an empty fraction, an offset without a colon,
    // an offset of 24 hours, a lower-case z, trailing text and a non-digit in the year.
    for (const char* text : {"", "2026-01-05", "2026-01-05 09:30:00Z", "2026-01-05T09:30:00",
                             "2026-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-01-05T24:00:00Z",
                             "2026-01-05T09:60:00Z", "2026-01-05T09:30:60Z", "2026-01-05T09:30:00.Z",
                             "2026-01-05T09:30:00+0100", "2026-01-05T09:30:00+24:00",
                             "2026-01-05T09:30:00z", "2026-01-05T09:30:00Zjunk", "20x6-01-05T09:30:00Z"}) {
        EXPECT_FALSE(storage::parseRfc3339(text)) << text;
    }
}

TEST(ManifestJson, WritesCompactInRecordOrderWithEscapes) {
    Manifest manifest;
    storage::ReleaseInfo info;
    info.ID = *storage::parseUuid("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    info.Name = "IWMO <3.0> & co";
    info.ReleaseType = "IWMO";
    info.ReleaseVersion = "3.0";
    info.Production = true;
    info.CreatedAt = *storage::parseRfc3339("2026-01-05T09:30:00.125+01:00");
    manifest.Iwmo.emplace().push_back(info);
    manifest.Ijw.emplace();
    manifest.Production = true;
    EXPECT_EQ(storage::encodeManifest(manifest),
              R"({"iwmo":[{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","name":"IWMO \u003c3.0\u003e \u0026 co",)"
              R"("bucket_url":"","release_type":"IWMO","release_version":"3.0","production":true,)"
              R"("created_at":"2026-01-05T09:30:00.125+01:00","updated_at":"0001-01-01T00:00:00Z"}],)"
              R"("ijw":[],"iwlz":null,"ipgb":null,"Production":true})");
    // The empty manifest has all four lists present and empty, so none of them is written as null.
    EXPECT_EQ(storage::encodeManifest(storage::emptyManifest()),
              R"({"iwmo":[],"ijw":[],"iwlz":[],"ipgb":[],"Production":false})");
}

TEST(ManifestJson, MatchesKeysExactlyFirstThenWithoutCase) {
    Manifest manifest;
    // decodeManifest returns an error value, so a false result means success. "IWMO", "ID" and
    // "Release_Version" match their fields without regard to case. null leaves Ijw absent. The
    // unknown key is skipped together with its nested content.
    ASSERT_FALSE(storage::decodeManifest(
        R"({"IWMO":[{"ID":"6ba7b8109dad11d180b400c04fd430c8","Release_Version":"2.2"}],)"
        R"("Ijw":null,"ipgb":[],"unknown":{"deep":[1,2]},"production":true})",
        manifest));
    ASSERT_TRUE(manifest.Iwmo);
    ASSERT_EQ(manifest.Iwmo->size(), 1u);
    EXPECT_EQ((*manifest.Iwmo)[0].ReleaseVersion, "2.2");
    EXPECT_EQ(storage::formatUuid((*manifest.Iwmo)[0].ID), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_FALSE(manifest.Ijw);
    EXPECT_FALSE(manifest.Iwlz);
    ASSERT_TRUE(manifest.Ipgb);
    EXPECT_TRUE(manifest.Ipgb->empty());
    EXPECT_TRUE(manifest.Production);
    // Written back with the keys of the record.
    EXPECT_EQ(storage::encodeManifest(manifest).substr(0, 8), R"({"iwmo":)");

    // Two keys that differ only in case both fill the field, in document order.
    Manifest twice;
    // The second key replaces the first, so the list holds the two entries of "IWMO" and
    // Production ends up false.
    ASSERT_FALSE(storage::decodeManifest(R"({"iwmo":[{}],"IWMO":[{},{}],"Production":true,"production":false})", twice));
    EXPECT_EQ(twice.Iwmo->size(), 2u);
    EXPECT_FALSE(twice.Production);
}

TEST(ManifestJson, NullAndAbsentLeaveFieldsEmpty) {
    Manifest manifest;
    // A null field keeps its default value: the zero UUID, empty text, the default time and false.
    ASSERT_FALSE(storage::decodeManifest(
        R"({"iwmo":[{"id":null,"name":null,"created_at":null,"production":null}],"Production":null})",
        manifest));
    const storage::ReleaseInfo& info = (*manifest.Iwmo)[0];
    EXPECT_EQ(info.ID, storage::Uuid{});
    EXPECT_EQ(info.Name, "");
    EXPECT_EQ(info.CreatedAt, storage::PointInTime{});
    EXPECT_FALSE(manifest.Production);
    Manifest fromNull;
    // A null document is not an error and leaves every list absent, so all four lists are encoded
    // as null.
    EXPECT_FALSE(storage::decodeManifest("null", fromNull));
    EXPECT_EQ(storage::encodeManifest(fromNull), R"({"iwmo":null,"ijw":null,"iwlz":null,"ipgb":null,"Production":false})");
}

TEST(ManifestJson, WrongKindsAreErrorsButTheRestIsRead) {
    struct Case {
        const char* json;
        bool production;  // read although another field failed
    };
    // A field of the wrong kind is an error, yet decoding goes on, so the later Production is
    // still read. A document that is not an object reads nothing.
    const Case cases[] = {
        {R"({"iwmo":{"id":1},"Production":true})", true},
        {R"({"iwmo":[{"id":"not a uuid"}],"Production":true})", true},
        {R"({"iwmo":[{"created_at":"yesterday"}],"Production":true})", true},
        {R"({"iwmo":[{"production":"yes"}],"Production":true})", true},
        {R"({"iwmo":[7],"Production":true})", true},
        {R"([1,2])", false},
        {R"("text")", false},
    };
    for (const Case& c : cases) {
        Manifest manifest;
        EXPECT_TRUE(storage::decodeManifest(c.json, manifest)) << c.json;
        EXPECT_EQ(manifest.Production, c.production) << c.json;
    }
    // Empty text, a cut-off object, a broken array, a misspelled null, two values in a row and a
    // lone invalid byte are all syntax errors.
    for (const char* broken : {"", "{", "{\"iwmo\":[}", "nul", "{} {}", "\xff"}) {
        Manifest manifest;
        EXPECT_TRUE(storage::decodeManifest(broken, manifest)) << broken;
    }
    // Nesting is bounded, so hostile input cannot exhaust the stack.
    auto nestedIn = [](size_t depth) {
        // Builds depth nested empty arrays under an unknown key, with Production after them, to
        // test how deep skipping may go.
        return R"({"unknown":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"Production":true})";
    };
    Manifest nested;
    // 400 levels stay within the limit, so the field after them is still read.
    EXPECT_FALSE(storage::decodeManifest(nestedIn(400), nested));
    EXPECT_TRUE(nested.Production);
    auto tooDeep = storage::decodeManifest(nestedIn(200000), nested);
    ASSERT_TRUE(tooDeep);
    EXPECT_EQ(tooDeep->text, "JSON nested deeper than 512 levels");
}

TEST(ResponseJson, KeepsOrderAndMarksNullReleases) {
    storage::Response response;
    // A null entry in releases is kept in its place as an empty optional. "Type" matches type
    // without regard to case. The nested Manifest is decoded by the same rules.
    ASSERT_FALSE(storage::decodeResponse(
        R"({"releases":[{"type":"IWMO","zip":"UEs=","version":"3.0"},null,{"Type":"IJW"}],"Manifest":{"ijw":[]}})",
        response));
    ASSERT_TRUE(response.Releases);
    ASSERT_EQ(response.Releases->size(), 3u);
    EXPECT_EQ((*response.Releases)[0]->Version, "3.0");
    EXPECT_EQ((*response.Releases)[0]->Zip, "UEs=");
    EXPECT_FALSE((*response.Releases)[1].has_value());
    EXPECT_EQ((*response.Releases)[2]->Type, "IJW");
    EXPECT_TRUE(response.Manifest.Ijw);
    EXPECT_FALSE(response.Manifest.Iwmo);
}

TEST(ListJson, NullGivesNoRecordsAndAnObjectIsAnError) {
    std::vector<storage::Archive> archives;
    // A null list gives no records and no error. An object where a list is expected is an error.
    EXPECT_FALSE(storage::decodeArchives("null", archives));
    EXPECT_TRUE(archives.empty());
    EXPECT_TRUE(storage::decodeArchives(R"({"Type":"a.csv"})", archives));
    std::vector<storage::Notification> notices;
    // UTF-8 text is kept as it is. "Message" matches without regard to case. A null entry becomes
    // a record with an empty message.
    EXPECT_FALSE(storage::decodeNotifications(R"([{"message":"één"},{"Message":"b"},null])", notices));
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].Message, "één");
    EXPECT_EQ(notices[2].Message, "");
}

}  // namespace
