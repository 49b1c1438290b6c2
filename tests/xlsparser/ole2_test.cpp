/*
 * Tests the OLE2 container reader on byte images built in memory. RawCfb sets header fields, table
 * values and directory entries sector by sector, and buildCfb builds a whole container from named
 * streams. openOle and Opened open a MemorySource and list its directory, and readAll drains a
 * StreamReader until its status stops being ok. The cases cover refused inputs, assembly of the
 * sector and mini-sector tables, directory listing, entry names, and streams whose chains loop,
 * leave the table or run past the file.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "builders.h"
#include "xlsparser/ole2/ole.h"

namespace {

using namespace xlstest;
using ole2::IoCode;

// Records a non-fatal failure with the error text, so a failed open returns nullptr rather than
// stopping the test here.
std::unique_ptr<ole2::Ole> openOle(ole2::MemorySource& src) {
    auto ole = ole2::Ole::Open(src, "utf-16");
    EXPECT_TRUE(ole.ok()) << (ole.ok() ? "" : ole.error().text);
    return ole.ok() ? std::move(ole.value()) : nullptr;
}

// Byte i is i*7 + i/256, cut to 8 bits. The i/256 term shifts each 256-byte block, so byte 256 is
// 1 while byte 0 is 0, and bytes taken from the wrong block do not match by chance.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return v;
}

// The stream named name of a well-formed container.
struct Opened {
    // Declared before ole, so it is built before the container is opened on it and destroyed after
    // ole.
    ole2::MemorySource src;
    std::unique_ptr<ole2::Ole> ole;
    std::vector<ole2::File> files;

    explicit Opened(std::vector<uint8_t> bytes) : src(std::move(bytes)) {
        ole = openOle(src);
        if (ole) files = ole->ListDir().files;
    }
    // Looks the name up by linear search and passes the first listed entry as OpenFile's second
    // argument; a missing name adds a failure and returns nullptr.
    std::unique_ptr<ole2::StreamReader> stream(const std::string& name) {
        for (const auto& f : files) {
            if (f.Name() == name) return ole->OpenFile(f, files.at(0));
        }
        ADD_FAILURE() << "no stream " << name;
        return nullptr;
    }
};

// Keeps the counted bytes of each read before checking its status, because the last read can
// deliver data together with EndOfStream.
std::vector<uint8_t> readAll(ole2::StreamReader& r) {
    std::vector<uint8_t> out, buf(300);
    // At most 100000 reads of 300 bytes, about 30 MB, so a reader that never reports an end fails
    // the test instead of hanging it.
    for (int guard = 0; guard < 100000; ++guard) {
        auto res = r.Read(buf);
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(res.count));
        if (!res.status.ok()) return out;
    }
    ADD_FAILURE() << "stream never ended";
    return out;
}

// Each input must fail with the same message: no bytes, plain text, a header with its byte-order
// word swapped, and a valid header cut after 6 bytes.
TEST(Ole2Open, RefusesWhatIsNoCompoundFile) {
    RawCfb wrongOrder(1);
    put16(wrongOrder.bytes, 28, 0xFEFF);
    const RawCfb good(1);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'h', 'e', 'l', 'l', 'o', '\n'},
        std::vector<uint8_t>(wrongOrder.bytes),
        std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + 6),  // cut in the signature's word
    };
    for (const auto& bytes : cases) {
        ole2::MemorySource src(bytes);
        auto ole = ole2::Ole::Open(src, "");
        ASSERT_FALSE(ole.ok());
        EXPECT_EQ(ole.error().text, "not an excel file");
    }
}

TEST(Ole2Open, BuildsTheAllocationTableFromMsatAndDifSectors) {
    {
        RawCfb cfb(1);
        cfb.set(RawCfb::Cfat, 1);
        cfb.msat(0, 0);
        ole2::MemorySource src(cfb.bytes);
        // One table sector holds 512 / 4 = 128 ids.
        EXPECT_EQ(openOle(src)->SecID().size(), 128u);
    }
    {
        // 110 table sectors: 109 from the header, one from the first slot of a DIF sector
        // (sector 110) whose other slots hold ids that must not be read.
        RawCfb cfb(111);
        cfb.set(RawCfb::Cfat, 110);
        for (uint32_t i = 0; i < 109; ++i) cfb.msat(i, i);
        cfb.set(RawCfb::Difstart, 110);
        // Slot 0 of the DIF sector names sector 109 as the 110th table sector. Slots 1 to 126 hold
        // 5, which would be read only if more slots were taken than the count of 110 allows.
        cfb.value(110, 0, 109);
        for (size_t k = 1; k < 127; ++k) cfb.value(110, k, 5);
        cfb.value(110, 127, kEnd);
        cfb.value(109, 0, 0xABCD);  // first value of the 110th table sector
        ole2::MemorySource src(cfb.bytes);
        auto ole = openOle(src);
        ASSERT_EQ(ole->SecID().size(), 110u * 128);
        // Index 109 * 128 = 13952 is the first id of the 110th table sector.
        EXPECT_EQ(ole->SecID()[109 * 128], 0xABCDu);
    }
}

TEST(Ole2Open, MiniTableFollowsItsChainInChainOrder) {
    RawCfb cfb(4);
    cfb.set(RawCfb::Cfat, 1);
    cfb.msat(0, 0);
    for (size_t k = 0; k < 128; ++k) cfb.value(0, k, kFree);
    // The chain runs 3 → 1 → end, the reverse of file order, so index 0 must come from sector 3
    // and index 128 from sector 1.
    cfb.value(0, 3, 1);  // mini table: sector 3, then sector 1
    cfb.value(0, 1, kEnd);
    cfb.set(RawCfb::Sfatstart, 3);
    cfb.set(RawCfb::Csfat, 2);
    cfb.value(3, 0, 0x33);
    cfb.value(1, 0, 0x11);
    ole2::MemorySource src(cfb.bytes);
    auto ole = openOle(src);
    ASSERT_EQ(ole->SSecID().size(), 256u);
    EXPECT_EQ(ole->SSecID()[0], 0x33u);
    EXPECT_EQ(ole->SSecID()[128], 0x11u);
}

TEST(Ole2Open, DamagedHeaderCountsAndLoopingChainsEnd) {
    {
        // A table count far beyond what the file holds reads no more than the file's sectors.
        RawCfb cfb(2);
        // There are two sectors, every header slot names sector 0, and the DIF sector names
        // itself, yet the table may hold no more than 2 * 128 ids.
        cfb.set(RawCfb::Cfat, 0x7FFFFFFF);
        for (uint32_t i = 0; i < 109; ++i) cfb.msat(i, 0);
        cfb.set(RawCfb::Difstart, 1);
        cfb.value(1, 127, 1);  // DIF chain points at itself
        ole2::MemorySource src(cfb.bytes);
        auto ole = openOle(src);
        EXPECT_LE(ole->SecID().size(), 2u * 128);
    }
    {
        // DIF sectors that link to each other in a circle.
        RawCfb cfb(113);
        // The two DIF sectors link to each other, and their other slots are free; opening must
        // still end and succeed.
        cfb.set(RawCfb::Cfat, 113);
        for (uint32_t i = 0; i < 109; ++i) cfb.msat(i, 0);
        cfb.set(RawCfb::Difstart, 111);
        cfb.value(111, 0, 0);
        cfb.value(111, 127, 112);
        cfb.value(112, 0, 0);
        cfb.value(112, 127, 111);
        for (size_t k = 1; k < 127; ++k) {
            cfb.value(111, k, kFree);
            cfb.value(112, k, kFree);
        }
        ole2::MemorySource src(cfb.bytes);
        EXPECT_NE(openOle(src), nullptr);
    }
    {
        // A mini-table chain that loops, with a huge sector count.
        RawCfb cfb(3);
        cfb.set(RawCfb::Cfat, 1);
        cfb.msat(0, 0);
        cfb.value(0, 1, 2);
        cfb.value(0, 2, 1);
        cfb.set(RawCfb::Sfatstart, 1);
        // Sectors 1 and 2 link in a circle under a count of 0xFFFFFFFF; each enters the mini table
        // once, giving 256 ids.
        cfb.set(RawCfb::Csfat, 0xFFFFFFFF);
        ole2::MemorySource src(cfb.bytes);
        EXPECT_EQ(openOle(src)->SSecID().size(), 256u);
    }
}

TEST(Ole2Dir, ListsEntriesUpToTheFirstUnusedOne) {
    RawCfb cfb(3);
    cfb.set(RawCfb::Cfat, 1);
    cfb.msat(0, 0);
    // Four 128-byte entries fit in a 512-byte sector. The chain 1 → 2 offers eight slots, but
    // listing stops at the empty slot 0 of sector 2.
    cfb.value(0, 1, 2);  // directory: sectors 1, 2
    cfb.value(0, 2, kEnd);
    cfb.set(RawCfb::Dirstart, 1);
    cfb.entry(1, 0, u"Root Entry", 5, kEnd, 0);
    cfb.entry(1, 1, u"A", 2, kEnd, 0);
    cfb.entry(1, 2, u"B", 1, kEnd, 0);
    cfb.entry(1, 3, u"C", 2, kEnd, 0);
    // sector 2 slot 0 stays unused; slot 1 is behind it
    cfb.entry(2, 1, u"Hidden", 2, kEnd, 0);
    ole2::MemorySource src(cfb.bytes);
    auto listing = openOle(src)->ListDir();
    EXPECT_FALSE(listing.error);
    ASSERT_EQ(listing.files.size(), 4u);
    EXPECT_EQ(listing.files[3].Name(), "C");
}

TEST(Ole2Dir, DirectoryChainsThatLoopOrLeaveTheTableEnd) {
    // next is 1 for a chain looping on sector 1, or 0x5000 for an id far past the 128-entry table;
    // the loop still lists sector 1's entries only once.
    for (uint32_t next : {1u, 0x5000u}) {
        RawCfb cfb(2);
        cfb.set(RawCfb::Cfat, 1);
        cfb.msat(0, 0);
        cfb.value(0, 1, next);  // sector 1 links to itself, or far outside the table
        cfb.set(RawCfb::Dirstart, 1);
        for (size_t slot = 0; slot < 4; ++slot) cfb.entry(1, slot, u"E", 2, kEnd, 0);
        ole2::MemorySource src(cfb.bytes);
        auto listing = openOle(src)->ListDir();
        EXPECT_FALSE(listing.error);
        // 4 entries; a far id reads as zeros past the file's end, which ends the listing
        EXPECT_EQ(listing.files.size(), 4u) << next;
    }
}

TEST(Ole2File, Names) {
    ole2::File f;
    const std::u16string units = u"Workbook";
    std::copy(units.begin(), units.end(), f.NameBts.begin());
    // The expected names match keeping Bsize / 2 - 1 UTF-16 units. So 18 gives 8 units, 10 gives
    // "Work", and 0 to 3 give none.
    const std::pair<uint16_t, std::string> cases[] = {
        {18, "Workbook"}, {2, ""}, {3, ""}, {0, ""}, {1, ""}, {10, "Work"}, {67, "Workbook"}, {600, "Workbook"},
    };
    for (const auto& [bsize, name] : cases) {
        f.Bsize = bsize;
        std::string got = f.Name();
        // Name can carry trailing zero characters; only what comes before the first one is
        // compared.
        got.erase(std::find(got.begin(), got.end(), '\0'), got.end());
        EXPECT_EQ(got, name) << bsize;
    }
    // A size of 67, beyond the 64-byte name field, returns all 32 units, unused zeros included.
    f.Bsize = 67;
    EXPECT_EQ(f.Name().size(), 32u);  // all 32 units
}

TEST(Ole2Stream, SmallStreamsLieInTheMiniStream) {
    const auto small = pattern(4095), big = pattern(4096);
    Opened c(buildCfb({{u"Small", small}, {u"Big", big}}));
    auto s = c.stream("Small");
    auto b = c.stream("Big");
    auto sd = readAll(*s);
    auto bd = readAll(*b);
    // Whole sectors are delivered: 64 × 64 bytes and 8 × 512 bytes.
    ASSERT_EQ(sd.size(), 4096u);
    ASSERT_EQ(bd.size(), 4096u);
    // Only the first 4095 bytes are compared, since the last 64-byte mini sector carries one byte
    // past the stream.
    EXPECT_TRUE(std::equal(small.begin(), small.end(), sd.begin()));
    EXPECT_EQ(bd, big);
}

TEST(Ole2Stream, ReadCrossesToTheNextSectorOfTheChain) {
    // Stream of two sectors lying in reverse order in the file: 2, then 1.
    RawCfb cfb(3);
    cfb.set(RawCfb::Cfat, 1);
    cfb.msat(0, 0);
    cfb.value(0, 2, 1);
    cfb.value(0, 1, kEnd);
    cfb.fill(2, 0xAA);
    cfb.fill(1, 0xBB);
    ole2::MemorySource src(cfb.bytes);
    auto ole = openOle(src);
    ole2::File f;
    f.Sstart = 2;
    f.Size = 1024 * 8;
    auto r = ole->OpenFile(f, f);
    // Offset 508 leaves 4 bytes of sector 2, so a 10-byte read takes four 0xAA bytes, then six
    // 0xBB bytes from sector 1.
    ASSERT_TRUE(r->Seek(508, 0).status.ok());
    std::vector<uint8_t> buf(10);
    auto res = r->Read(buf);
    EXPECT_EQ(res.count, 10u);
    EXPECT_TRUE(res.status.ok());
    EXPECT_EQ(buf, std::vector<uint8_t>({0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB}));
}

TEST(Ole2Stream, MiniStreamDeliversWholeMiniSectors) {
    Opened c(buildCfb({{u"Tiny", pattern(100)}}));
    auto r = c.stream("Tiny");
    std::vector<uint8_t> buf(512);
    // The 100 bytes fill two 64-byte mini sectors, and one read delivers both, 128 bytes, together
    // with EndOfStream.
    auto first = r->Read(buf);
    EXPECT_EQ(first.count, 128u);
    EXPECT_EQ(first.status.code, IoCode::EndOfStream);
    auto second = r->Read(buf);
    EXPECT_EQ(second.count, 0u);
    EXPECT_EQ(second.status.code, IoCode::EndOfStream);
    // Back to the start.
    r->Seek(0, 0);
    std::vector<uint8_t> two(2);
    EXPECT_EQ(r->Read(two).count, 2u);
    EXPECT_EQ(two, std::vector<uint8_t>(pattern(2)));
}

TEST(Ole2Stream, SeekPastTheEnd) {
    RawCfb cfb(3);
    cfb.set(RawCfb::Cfat, 1);
    cfb.msat(0, 0);
    cfb.value(0, 1, 2);
    cfb.value(0, 2, kEnd);
    cfb.set(RawCfb::Cutoff, 0);  // no stream in the mini stream
    ole2::MemorySource src(cfb.bytes);
    auto ole = openOle(src);
    ole2::File f;
    f.Sstart = 1;
    f.Size = 1024;
    auto r = ole->OpenFile(f, f);
    // Seeking to 2000 in a 1024-byte stream keeps the requested position and reports EndOfStream.
    auto a = r->Seek(2000, 0);
    EXPECT_EQ(a.position, 2000);
    EXPECT_EQ(a.status.code, IoCode::EndOfStream);
    f.Size = 1000;
    r = ole->OpenFile(f, f);
    // With size 1000, a seek to exactly 1000 already counts as the end, while 600 does not. Whence
    // 1 then moves from the current position: 600 + 100 = 700.
    auto b = r->Seek(1000, 0);
    EXPECT_EQ(b.position, 1000);
    EXPECT_EQ(b.status.code, IoCode::EndOfStream);
    auto c = r->Seek(600, 0);
    EXPECT_TRUE(c.status.ok());
    EXPECT_EQ(c.position, 600);
    auto d = r->Seek(100, 1);
    EXPECT_EQ(d.position, 700);
}

TEST(Ole2Stream, ChainsThatLeaveTheTableOrLoopEnd) {
    // Sector 1 links outside the table; sector 2 links to itself.
    RawCfb cfb(3);
    cfb.set(RawCfb::Cfat, 1);
    cfb.msat(0, 0);
    // Sector 1 links to 0x40000, far past the 128-id table, and sector 2 links to itself; neither
    // chain may deliver more than its one 512-byte sector despite a size of 100000.
    cfb.value(0, 1, 0x40000);
    cfb.value(0, 2, 2);
    cfb.fill(1, 0x11);
    cfb.fill(2, 0x22);
    ole2::MemorySource src(cfb.bytes);
    auto ole = openOle(src);
    for (uint32_t start : {1u, 2u}) {
        ole2::File f;
        f.Sstart = start;
        f.Size = 100000;
        auto r = ole->OpenFile(f, f);
        auto data = readAll(*r);
        EXPECT_EQ(data.size(), 512u) << start;
        std::vector<uint8_t> buf(4);
        EXPECT_EQ(r->Read(buf).status.code, IoCode::EndOfStream);
        // A read that fits in the sector after the end still gives nothing.
        EXPECT_EQ(r->Read(buf).count, 0u);
    }
}

TEST(Ole2Stream, ShortFileReadsMissingSectorsAsEnd) {
    auto bytes = buildCfb({{u"Big", pattern(8192)}});
    ASSERT_GT(bytes.size(), 8000u);
    // Keeping 6000 bytes leaves part of the stream; the missing sectors must end the read before
    // readAll's guard trips.
    bytes.erase(bytes.begin() + 6000, bytes.end());  // cut inside the stream
    Opened c(bytes);
    auto r = c.stream("Big");
    auto data = readAll(*r);
    EXPECT_LT(data.size(), 8192u);
}

}  // namespace
