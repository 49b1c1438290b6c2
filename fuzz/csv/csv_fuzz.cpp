// libFuzzer target over the code lists' CSV reader: any bytes as a file's content. A read
// that succeeds must be rectangular, as the first record fixes the number of fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xslt/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto records = xslt::readCsv(bytes);
    if (!records) {
        if (records.error().text.empty()) std::abort();
        return 0;
    }
    size_t bytesRead = 0;
    for (const auto& record : *records) {
        if (record.size() != records->front().size()) std::abort();
        for (const auto& field : record) bytesRead += field.size();
    }
    // Quoting and separators only ever take bytes away.
    if (bytesRead > size) std::abort();
    return 0;
}
