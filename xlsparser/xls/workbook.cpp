/*
 * Opens a workbook stream inside a compound file and reads its global records. Parse walks the
 * record headers, reads the bodies of the ids that handlesRecord names, and hands each one to
 * parseBof, which fills the fonts, formats, XFs, sheet list and shared-string table. A
 * shared-string table can run over CONTINUE records, so Parse carries from one record to the next
 * the last non-CONTINUE id and the string index reached. Sheets are parsed on their first GetSheet
 * through the same stream reader.
 */
#include "xlsparser/xls/workbook.h"

#include <array>

#include "xlsparser/xls/format_kind.h"
#include "xlsparser/xls/record_ids.h"

namespace xls {

uint16_t formatNo(const st_xf_data& xf) {
    return std::visit([](const auto& x) { return x.formatNo(); }, xf);
}

WorkBook::~WorkBook() = default;

common::Result<std::unique_ptr<WorkBook>> Open(const std::string& path, std::string_view charset) {
    auto source = ole2::FileSource::open(path);
    if (!source) return source.error();
    return OpenReader(std::move(source.value()), charset);
}

common::Result<std::unique_ptr<WorkBook>> OpenReader(std::unique_ptr<ole2::Source> source,
                                                     std::string_view charset) {
    auto ole = ole2::Ole::Open(*source, charset);
    if (!ole) return ole.error();
    ole2::DirListing dir = ole.value()->ListDir();
    // A failed directory listing is returned as the error, and no workbook is made.
    if (dir.error) return *dir.error;

    const ole2::File* book = nullptr;
    const ole2::File* root = nullptr;
    for (const ole2::File& f : dir.files) {
        const std::string name = f.Name();
        // When several entries match, the last one in the listing is used.
        if (name == "Workbook" || name == "Book") book = &f;
        if (name == "Root Entry") root = &f;
    }
    // This is a success holding nullptr, not an error.
    if (book == nullptr) return std::unique_ptr<WorkBook>();
    // Without a root entry a stream in the mini stream cannot be located; an all-zero entry
    // stands in, whose mini stream starts at sector 0.
    const ole2::File noRoot;

    std::unique_ptr<WorkBook> wb(new WorkBook());
    wb->rs = ole.value()->OpenFile(*book, root != nullptr ? *root : noRoot);
    wb->ole_ = std::move(ole.value());
    wb->source_ = std::move(source);
    // Parse needs rs set first. The container and the source are moved into the workbook so they
    // live as long as the stream reader.
    wb->Parse();
    return wb;
}

namespace {

bool handlesRecord(uint16_t id) {
    switch (id) {
        case record::BOF:
        case record::CODEPAGE:
        case record::DATEMODE:
        case record::FONT:
        case record::FORMAT:
        case record::XF:
        case record::BOUNDSHEET:
        case record::SST:
        case record::CONTINUE:
            return true;
        default:
            return false;
    }
}

}  // namespace

void WorkBook::Parse() {
    std::vector<uint8_t> body;
    uint16_t previousId = 0;
    uint32_t stringIndex = 0;
    uint64_t position = 0;
    const uint64_t streamBytes = rs->chainBytes();
    for (;;) {
        std::array<uint8_t, 4> head{};
        // Only a header that cannot be read in full stops the loop, so it runs over the whole
        // stream, sheet records included.
        if (!rs->readFull(head).status.ok()) break;
        const auto id = static_cast<uint16_t>(head[0] | (head[1] << 8));
        const auto size = static_cast<uint16_t>(head[2] | (head[3] << 8));
        // Counts header and body, so position is where the next header starts.
        position += 4u + size;
        if (!handlesRecord(id)) {
            // Its body has no effect; only the stream's place must move as a read would.
            rs->skipFull(size, body);
            previousId = id;
            stringIndex = 0;
            continue;
        }
        body.assign(size, 0);
        // On a short read the body is zeroed, so no field holds bytes left over from an earlier
        // record.
        if (rs->readFull(body).count != size) body.assign(size, 0);
        // For example, 1000 stream bytes with position 600 leave 400. A position past the end
        // leaves 0.
        const uint64_t rest = streamBytes > position ? streamBytes - position : 0;

        const uint32_t next = parseBof(id, previousId, stringIndex, body, rest);
        // previousId is kept across CONTINUE records, so in SST, CONTINUE, CONTINUE the second
        // CONTINUE still sees SST before it.
        if (id == record::CONTINUE) {
            stringIndex = next;
        } else {
            previousId = id;
            stringIndex = id == record::SST ? next : 0;
        }
    }
}

uint32_t WorkBook::parseBof(uint16_t id, uint16_t previousId, uint32_t stringIndex,
                            std::span<const uint8_t> body, uint64_t restOfStream) {
    ByteReader r(body);
    switch (id) {
        case record::BOF: {
            uint16_t ver = r.u16or0();
            // Any version other than 0x0600 switches to BIFF5 reading. Nothing clears the flag
            // again.
            if (ver != 0x0600) Is5ver = true;
            break;
        }
        case record::CODEPAGE:
            Codepage = r.u16or0();
            break;
        case record::DATEMODE:
            dateMode = r.u16or0();
            break;
        case record::FONT: {
            Font font;
            FontInfo& i = font.Info;
            r.u16(i.Height);
            r.u16(i.Flag);
            r.u16(i.Color);
            r.u16(i.Bold);
            r.u16(i.Escapement);
            r.u8(i.Underline);
            r.u8(i.Family);
            r.u8(i.Charset);
            r.u8(i.Notused);
            r.u8(i.NameB);
            // The name's length is its one-byte character count.
            font.Name = get_string(r, i.NameB).text;
            Fonts.push_back(std::move(font));
            break;
        }
        case record::FORMAT: {
            Format format;
            r.u16(format.Index);
            if (Is5ver) {
                // BIFF5 counts the pattern's characters in one byte.
                uint8_t length = 0;
                r.u8(length);
                format.Size = length;
            } else {
                r.u16(format.Size);
            }
            format.str = get_string(r, format.Size).text;
            format.showsDateTime = isDateTimePattern(format.str);
            // A later FORMAT with the same index replaces the earlier one.
            Formats[format.Index] = std::move(format);
            break;
        }
        case record::XF:
            if (Is5ver) {
                Xf5 x;
                // The eight 16-bit fields are read in this order.
                for (uint16_t* f : {&x.Font, &x.Format, &x.Type, &x.Align, &x.Color, &x.Fill,
                                    &x.Border, &x.Linestyle}) {
                    r.u16(*f);
                }
                Xfs.emplace_back(x);
            } else {
                Xf8 x;
                r.u16(x.Font);
                r.u16(x.Format);
                r.u16(x.Type);
                r.u8(x.Align);
                r.u8(x.Rotation);
                r.u8(x.Ident);
                r.u8(x.Usedattr);
                r.u32(x.Linestyle);
                r.u32(x.Linecolor);
                r.u16(x.Groundcolor);
                Xfs.emplace_back(x);
            }
            break;
        case record::BOUNDSHEET: {
            boundsheet bs;
            r.u32(bs.Filepos);
            r.u8(bs.Type);
            r.u8(bs.Visible);
            r.u8(bs.Name);
            std::string name = get_string(r, bs.Name).text;
            // Sheets keep BOUNDSHEET order, which is the index GetSheet takes.
            sheets.push_back(std::make_unique<WorkSheet>(bs, *this, std::move(name)));
            break;
        }
        case record::SST:
            // Returns the string index reached, which the next CONTINUE resumes from.
            return readSst(r, restOfStream);
        case record::CONTINUE:
            // A CONTINUE after any other record is ignored and returns index 0.
            if (previousId == record::SST) return readSstContinue(r, stringIndex);
            break;
        default:
            break;
    }
    return 0;
}

WorkSheet* WorkBook::GetSheet(int i) {
    if (i < 0 || static_cast<size_t>(i) >= sheets.size()) return nullptr;
    WorkSheet& sheet = *sheets[static_cast<size_t>(i)];
    if (!sheet.parsed()) {
        // Moves the shared workbook reader to the sheet's offset. A parsed sheet is never read
        // again.
        rs->Seek(sheet.bs().Filepos, 0);
        sheet.parse(*rs);
    }
    return &sheet;
}

std::string_view WorkBook::sstEntry(uint32_t i) const {
    if (i >= sstEnds_.size()) return {};
    // For example, with ends [3, 3, 8], entry 1 is empty and entry 2 is the characters from 3 up
    // to 8.
    const size_t begin = i == 0 ? 0 : sstEnds_[i - 1];
    return std::string_view(sstChars_).substr(begin, sstEnds_[i] - begin);
}

void WorkBook::appendSst(uint32_t index, std::string_view text) {
    // Indexes past the table's length are dropped.
    if (index >= sstCount_) return;
    while (sstEnds_.size() <= index) sstEnds_.push_back(sstChars_.size());
    // Writing the last entry again appends to it: "ab" and then "cd" at the same index give
    // "abcd".
    if (index + 1u == sstEnds_.size()) {
        sstChars_ += text;
        sstEnds_.back() = sstChars_.size();
        return;
    }
    // An earlier entry grows: only a damaged table gets here.
    sstChars_.insert(sstEnds_[index], text);
    // Every entry from index on ends later by the inserted length.
    for (size_t k = index; k < sstEnds_.size(); ++k) sstEnds_[k] += text.size();
}

}  // namespace xls
