#pragma once
// An Excel 97-2003 workbook (BIFF8, or BIFF5 of Excel 5.0/95) inside a compound file: its
// global tables and its sheets, each read on first access.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "xlsparser/ole2/io.h"
#include "xlsparser/ole2/ole.h"
#include "xlsparser/ole2/source.h"
#include "xlsparser/ole2/stream_reader.h"
#include "xlsparser/xls/byte_reader.h"
#include "xlsparser/xls/worksheet.h"

namespace xls {

// BIFF5 XF record body.
struct Xf5 {
    uint16_t Font = 0, Format = 0, Type = 0, Align = 0, Color = 0, Fill = 0, Border = 0,
             Linestyle = 0;
    uint16_t formatNo() const { return Format; }
};

// BIFF8 XF record body.
struct Xf8 {
    uint16_t Font = 0, Format = 0, Type = 0;
    uint8_t Align = 0, Rotation = 0, Ident = 0, Usedattr = 0;
    uint32_t Linestyle = 0, Linecolor = 0;
    uint16_t Groundcolor = 0;
    uint16_t formatNo() const { return Format; }
};

using st_xf_data = std::variant<Xf5, Xf8>;
uint16_t formatNo(const st_xf_data& xf);

struct Format {
    uint16_t Index = 0;
    uint16_t Size = 0;  // length of the text in characters
    std::string str;
    bool showsDateTime = false;  // isDateTimePattern(str), worked out once
};

struct FontInfo {
    uint16_t Height = 0, Flag = 0, Color = 0, Bold = 0, Escapement = 0;
    uint8_t Underline = 0, Family = 0, Charset = 0, Notused = 0, NameB = 0;
};

struct Font {
    FontInfo Info;
    std::string Name;
};

// Result of one string read: its text and the outcome of the last read it made.
struct StringRead {
    std::string text;
    ole2::IoCode status = ole2::IoCode::Ok;
    // Bytes of rich-text runs and phonetic block the record did not hold although all the
    // characters were there (the string's tail continues in the next record).
    uint32_t tailMissing = 0;
};

class WorkBook {
public:
    ~WorkBook();
    WorkBook(const WorkBook&) = delete;
    WorkBook& operator=(const WorkBook&) = delete;

    // The sheet at position i, parsed by then; nullptr outside the list of sheets.
    WorkSheet* GetSheet(int i);
    size_t sheetCount() const { return sheets.size(); }

    // Reads one string body of n characters (BIFF8: option byte, counts, characters, runs and
    // phonetic block; BIFF5: n bytes of Windows-1251).
    StringRead get_string(ByteReader& r, uint16_t n);

    // Entry i of the shared-string table; the empty text past its end.
    std::string_view sstEntry(uint32_t i) const;
    uint32_t sstCount() const { return sstCount_; }

    bool Is5ver = false;
    uint16_t Codepage = 0;
    std::vector<st_xf_data> Xfs;
    std::vector<Font> Fonts;
    std::map<uint16_t, Format> Formats;
    uint16_t dateMode = 0;
    uint16_t continue_utf16 = 0;
    uint16_t continue_rich = 0;
    uint32_t continue_apsb = 0;

private:
    friend common::Result<std::unique_ptr<WorkBook>> OpenReader(std::unique_ptr<ole2::Source>,
                                                                std::string_view);
    WorkBook() = default;

    void Parse();
    // Handles one record; returns the string index the loop keeps for the next record.
    uint32_t parseBof(uint16_t id, uint16_t previousId, uint32_t stringIndex,
                      std::span<const uint8_t> body, uint64_t restOfStream);
    uint32_t readSst(ByteReader& r, uint64_t restOfStream);
    uint32_t readSstContinue(ByteReader& r, uint32_t index);
    uint32_t readSstStrings(ByteReader& r, uint32_t index);
    // Moves past a string just read; false when the record has nothing more for the table.
    bool afterSstString(const StringRead& s, uint32_t& index);
    void appendSst(uint32_t index, std::string_view text);

    // Member order is teardown order in reverse: the stream readers go before the container,
    // the container before the file it reads.
    std::unique_ptr<ole2::Source> source_;
    std::unique_ptr<ole2::Ole> ole_;
    std::unique_ptr<ole2::StreamReader> rs;
    std::vector<std::unique_ptr<WorkSheet>> sheets;
    // The shared strings one after another in one buffer, entry i ending at sstEnds_[i]:
    // tens of thousands of short strings then cost no allocation each. The table grows as
    // strings arrive; sstCount_ is its length.
    std::string sstChars_;
    std::vector<size_t> sstEnds_;
    uint32_t sstCount_ = 0;
    uint32_t sstPendingSkip_ = 0;  // tail bytes of a string still to pass in the next CONTINUE
};

// Opens the workbook file at path and reads its globals. The result holds nullptr (and no
// error) when the file is a compound file without a "Workbook" or "Book" stream. The
// workbook keeps the file open until it is dropped. charset has no effect.
common::Result<std::unique_ptr<WorkBook>> Open(const std::string& path, std::string_view charset);

// The same over a source that is already open; the workbook takes it over.
common::Result<std::unique_ptr<WorkBook>> OpenReader(std::unique_ptr<ole2::Source> source,
                                                     std::string_view charset);

}  // namespace xls
