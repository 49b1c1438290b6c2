#pragma once
// The strict CSV reader of the code lists: ';' between fields, '"' for quoting, the first
// record fixing the number of fields. Texts stay exactly as written (no trimming, no
// character-set conversion, a byte-order mark stays part of the first field).

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace xslt {

using CsvRecords = std::vector<std::vector<std::string>>;

// Every record of the text in order, or the first error (with its line and column).
common::Result<CsvRecords> readCsv(std::string_view content);

// The whole content of the regular file at `path`. Anything that is not a regular file (a
// folder, a pipe, a device) is an error and is never waited on.
common::Result<std::string> readRegularFile(const std::string& path);

// readRegularFile, then readCsv.
common::Result<CsvRecords> readCsvFile(const std::string& path);

}  // namespace xslt
