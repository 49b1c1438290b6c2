/*
 * A strict reader for semicolon-separated text with double-quote quoting. CsvParser consumes the
 * input one physical line at a time through rest_ and lineNumber_. readAll takes the first line of
 * each record and hands it to parseRecord, which splits it into fields and pulls in further lines
 * while a quoted field is still open. readAll then holds every record to the field count of the
 * first one. readCsvFile reads a file first and puts the path in front of any parse error.
 */
#include "xslt/csv_reader.h"

#include <fmt/format.h>

namespace xslt {
namespace {

constexpr char kSeparator = ';';
constexpr char kQuote = '"';

// One physical line: its text without the line feed (and without a carriage return right
// before it, or at the very end of the input).
struct Line {
    std::string_view text;
    // Tells whether the input goes on after this line; a quoted field still open on a last line
    // without a feed cannot continue.
    bool endsWithLineFeed = false;
};

class CsvParser {
public:
    explicit CsvParser(std::string_view content) : rest_(content) {}

    common::Result<CsvRecords> readAll() {
        CsvRecords records;
        size_t fieldCount = 0;
        for (;;) {
            Line line;
            // The end of the input ends the loop without an error, so empty input gives no
            // records.
            if (!nextRecordLine(line)) return records;
            // Saved before parseRecord, because a quoted field spanning lines moves lineNumber_
            // on; the count error names the line where the record starts.
            size_t recordLine = lineNumber_;
            std::vector<std::string> record;
            if (auto error = parseRecord(line, record)) return *error;
            if (records.empty()) {
                fieldCount = record.size();
            } else if (record.size() != fieldCount) {
                return common::Error{fmt::format(
                    "line {}: record has {} field(s), the first record {}", recordLine,
                    record.size(), fieldCount)};
            }
            records.push_back(std::move(record));
        }
    }

private:
    // False at the end of the input.
    bool nextLine(Line& line) {
        if (rest_.empty()) return false;
        size_t feed = rest_.find('\n');
        std::string_view text = rest_.substr(0, feed);
        line.endsWithLineFeed = feed != std::string_view::npos;
        // Without a feed, the whole rest is this line and the input is used up.
        rest_.remove_prefix(line.endsWithLineFeed ? feed + 1 : rest_.size());
        // Only one carriage return is removed, so "a\r\r" keeps one of them in its last field.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        line.text = text;
        ++lineNumber_;
        return true;
    }

    // The first line of the next record: completely empty lines are skipped.
    bool nextRecordLine(Line& line) {
        while (nextLine(line)) {
            // A line holding only a carriage return is empty here too, after its return is
            // stripped. Empty lines inside a quoted field are read through nextLine, so they are
            // not skipped.
            if (!line.text.empty()) return true;
        }
        return false;
    }

    std::optional<common::Error> parseRecord(Line line, std::vector<std::string>& record) {
        std::string_view text = line.text;
        // A 1-based byte position within the current physical line, used only in error texts.
        size_t column = 1;
        for (;;) {
            // An unquoted field runs to the next ';'. Empty text gives an empty field, so "a;"
            // yields the fields "a" and "".
            if (text.empty() || text.front() != kQuote) {
                size_t end = text.find(kSeparator);
                std::string_view field = text.substr(0, end);
                // For the line ab"c the quote is at offset 2, so the error names column 1 + 2 = 3.
                if (size_t quote = field.find(kQuote); quote != std::string_view::npos) {
                    return common::Error{fmt::format(
                        "line {}, column {}: double quote in an unquoted field", lineNumber_,
                        column + quote)};
                }
                record.emplace_back(field);
                if (end == std::string_view::npos) return std::nullopt;
                text.remove_prefix(end + 1);
                column += end + 1;
                continue;
            }
            // A quoted field, which may go on over further lines.
            text.remove_prefix(1);
            ++column;
            std::string field;
            for (;;) {
                size_t quote = text.find(kQuote);
                if (quote == std::string_view::npos) {
                    field.append(text);
                    // A field that is still open takes in the next line and joins the two with a
                    // plain '\n'; a CRLF inside a field therefore becomes just '\n'.
                    if (!line.endsWithLineFeed || !nextLine(line)) {
                        return common::Error{fmt::format(
                            "line {}: quoted field still open at the end of the file",
                            lineNumber_)};
                    }
                    field += '\n';
                    text = line.text;
                    column = 1;
                    continue;
                }
                field.append(text.substr(0, quote));
                text.remove_prefix(quote + 1);
                column += quote + 1;
                // A closing quote at the end of the line ends both the field and the record.
                if (text.empty()) {
                    record.push_back(std::move(field));
                    return std::nullopt;
                }
                // A doubled quote stands for one quote character inside the field.
                if (text.front() == kQuote) {
                    field += kQuote;
                    text.remove_prefix(1);
                    ++column;
                    continue;
                }
                if (text.front() == kSeparator) {
                    record.push_back(std::move(field));
                    text.remove_prefix(1);
                    ++column;
                    // Goes back to the outer loop for the next field; "\"a\";" then finds empty
                    // text there and adds a final empty field.
                    break;
                }
                // After the advance above, column points just past the closing quote, so column -
                // 1 names the quote itself.
                return common::Error{fmt::format(
                    "line {}, column {}: double quote in a quoted field followed by another "
                    "character than ';', a double quote or the end of the line",
                    lineNumber_, column - 1)};
            }
        }
    }

    std::string_view rest_;
    size_t lineNumber_ = 0;
};

}  // namespace

common::Result<CsvRecords> readCsv(std::string_view content) {
    return CsvParser(content).readAll();
}

common::Result<CsvRecords> readCsvFile(const std::string& path) {
    auto content = readRegularFile(path);
    if (!content) return content.error();
    auto records = readCsv(*content);
    // The path is put in front of parse errors only; an error from readRegularFile is returned
    // unchanged.
    if (!records) return common::Error{path + ": " + records.error().text};
    return records;
}

}  // namespace xslt
