// Placeholder bodies until the workbook layer lands.
#include "xlsparser/xls/workbook.h"

namespace xls {

// Both XF layouts store the format number in Format, so the visit works for either alternative.
uint16_t formatNo(const st_xf_data& xf) {
    return std::visit([](const auto& x) { return x.formatNo(); }, xf);
}
WorkBook::~WorkBook() = default;
WorkSheet* WorkBook::GetSheet(int) { return nullptr; }
const std::string& WorkBook::sstEntry(uint32_t) const { return emptyText_; }
StringRead WorkBook::get_string(ByteReader&, uint16_t) { return {}; }
xls::Row* WorkSheet::Row(int) { return nullptr; }
void WorkSheet::parse(ole2::StreamReader&) { parsed_ = true; }
std::string Row::Col(int) const { return {}; }

// A failure to open the file is returned unchanged. Otherwise the open source is handed over to
// OpenReader, which then owns it.
common::Result<std::unique_ptr<WorkBook>> Open(const std::string& path, std::string_view charset) {
    auto source = ole2::FileSource::open(path);
    if (!source) return source.error();
    return OpenReader(std::move(source.value()), charset);
}
common::Result<std::unique_ptr<WorkBook>> OpenReader(std::unique_ptr<ole2::Source>,
                                                     std::string_view) {
    return common::Error{"not implemented yet"};
}

}  // namespace xls
