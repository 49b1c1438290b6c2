// OP192: the decoded upload as a whole must be UTF-8 and must not begin with a byte-order mark.
#include "common/base64.h"
#include "common/utf8.h"
#include "xslt/intake.h"

namespace xslt {

bool checkUTF8(std::string_view decoded) {
    return common::isValidUtf8(decoded);
}

common::Status checkBOM(std::string_view decoded) {
    if (decoded.substr(0, 3) == "\xEF\xBB\xBF")
        return common::Error{"OP192: BOM not allowed in message"};
    return std::nullopt;
}

common::Status checkOP192(std::string_view file) {
    auto decoded = common::decodeBase64(file);
    if (!decoded) return decoded.error();
    return checkOP192Decoded(*decoded);
}

common::Status checkOP192Decoded(std::string_view decoded) {
    if (!checkUTF8(decoded)) return common::Error{"OP192: Message is not UTF-8 encoded"};
    return checkBOM(decoded);
}

}  // namespace xslt
