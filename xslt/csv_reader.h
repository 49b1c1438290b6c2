#pragma once
// The strict CSV reader of the code lists: ';' between fields, '"' for quoting, the first
// record fixing the number of fields. Texts stay exactly as written (no trimming, no
// character-set conversion, a byte-order mark stays part of the first field).

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "xslt/regular_file.h"

namespace xslt {

using CsvRecords = std::vector<std::vector<std::string>>;

// Every record of the text in order, or the first error (with its line and column).
common::Result<CsvRecords> readCsv(std::string_view content);

// readRegularFile, then readCsv.
common::Result<CsvRecords> readCsvFile(const std::string& path);

}  // namespace xslt
