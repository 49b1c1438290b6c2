/*
 * Normalises slash-separated paths purely as text; joinPath and dirName both finish by handing
 * their result to cleanPath.
 */
#include "common/path.h"

#include <vector>

namespace common {

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> kept;
    size_t leadingUps = 0;  // ".." that climb above a relative start
    size_t pos = 0;
    // The bound includes size so the last segment is read even without a trailing slash; a
    // trailing slash yields one empty segment, which is skipped.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(pos, end - pos);
        pos = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
            else if (!rooted) ++leadingUps;
            continue;
        }
        kept.push_back(segment);
    }
    std::string out;
    if (rooted) out += '/';
    for (size_t i = 0; i < leadingUps; ++i) {
        if (!out.empty() && out.back() != '/') out += '/';
        out += "..";
    }
    for (std::string_view segment : kept) {
        if (!out.empty() && out.back() != '/') out += '/';
        out += segment;
    }
    if (out.empty()) return ".";
    return out;
}

std::string joinPath(std::initializer_list<std::string_view> segments) {
    std::string joined;
    for (std::string_view segment : segments) {
        if (segment.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    if (joined.empty()) return "";
    return cleanPath(joined);
}

std::string dirName(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // Keeping the slash makes "/a" give "/" rather than an empty path that would turn into ".".
    return cleanPath(path.substr(0, slash + 1));
}

}  // namespace common
