#pragma once
// The HLINK record: a link over a range of cells.

#include "xlsparser/xls/byte_reader.h"
#include "xlsparser/xls/cells.h"

namespace xls {

// Reads what the record holds of range, description, target frame, URL or file moniker and
// text mark. Counts and lengths larger than the record are cut at its end.
HyperLink readHyperLink(ByteReader& r);

}  // namespace xls
