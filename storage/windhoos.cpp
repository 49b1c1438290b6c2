/*
 * Makes a copy of chosen XSLT rule sheets with every href value rewritten to start with the
 * sheet's own folder. Each copy is written beside its sheet, named as the file name less its last
 * five characters followed by "win.xsl". The release folders of each standard under bin are
 * walked, taking all.xsl under XSLT/<standard without its first letter>/<version key>. For iwmo
 * and ijw at key 2_2, two declaratie sheets are taken too. A copy that already exists is never
 * replaced.
 */
#include "storage/windhoos.h"

#include <re2/re2.h>

#include <array>

#include "common/log.h"
#include "common/path.h"
#include "storage/files.h"
#include "storage/settings.h"

namespace storage {
namespace {

constexpr std::array<std::string_view, 4> kStandards = {"iwmo", "ijw", "iwlz", "ipgb"};

// Byte-wise, so that a sheet in any encoding is matched as it stands; "." stops at a line feed.
const RE2& hrefPattern() {
    // Built once on first use. The lazy ".*?" ends each value at the next double quote, so two
    // hrefs on one line match separately.
    static const RE2 pattern = [] {
        RE2::Options options;
        options.set_encoding(RE2::Options::EncodingLatin1);
        options.set_log_errors(false);
        return RE2(R"re(href="(.*?)")re", options);
    }();
    return pattern;
}

// "2.2.1" -> "2_2", "2.10" -> "2_1"
std::string versionKey(std::string_view entry) {
    // An entry shorter than three characters is kept whole.
    std::string key(entry.substr(0, 3));
    for (char& c : key)
        if (c == '.') c = '_';
    return key;
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Returns what precedes fileName when the path ends with it. Otherwise it returns everything up to
// and including the last '/', or an empty view when there is none, since npos + 1 wraps to 0.
std::string_view folderOf(std::string_view path, std::string_view fileName) {
    if (path.size() >= fileName.size() &&
        path.substr(path.size() - fileName.size()) == fileName)
        return path.substr(0, path.size() - fileName.size());
    return path.substr(0, path.rfind('/') + 1);
}

std::string replaceAll(std::string text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == from) out += to;
        else out += c;
    }
    return out;
}

// Every href value made absolute, in its place; the text around the values unchanged.
std::string withAbsoluteImports(std::string_view text, const std::string& path,
                                std::string_view fileName, bool& found) {
    found = false;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    std::array<re2::StringPiece, 2> groups;
    const re2::StringPiece input(text.data(), text.size());
    // groups[0] is the whole match and groups[1] the quoted value. The text before the value is
    // copied, the value replaced, and the closing quote written again; the search then resumes
    // after the match.
    while (pos <= text.size() &&
           hrefPattern().Match(input, pos, text.size(), RE2::UNANCHORED, groups.data(), 2)) {
        found = true;
        // The pieces point into text, so pointer differences give their offsets in it.
        const size_t valueStart = static_cast<size_t>(groups[1].data() - text.data());
        const size_t matchEnd = static_cast<size_t>(groups[0].data() - text.data()) + groups[0].size();
        out.append(text.substr(pos, valueStart - pos));
        out += createImportPath(path, fileName, std::string_view(groups[1].data(), groups[1].size()));
        out += '"';
        pos = matchEnd;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

void createPathToVerificationFiles() { createPathToVerificationFilesDynamically(); }

void createPathToVerificationFilesDynamically() {
    for (std::string_view standard : kStandards) createPathToVerificationFileForStandard(standard);
}

void createPathToVerificationFileForStandard(std::string_view iStandard) {
    // A standard whose folder cannot be listed is reported and skipped; the others still run.
    auto entries = listFolder(common::joinPath({root, "bin", iStandard}));
    if (!entries) {
        common::printOut("Could not read directory:  " + entries.error().text + "\n");
        return;
    }
    // "iwmo" gives "wmo", the folder name under XSLT.
    const std::string shortName(iStandard.substr(1));
    for (const std::string& entry : *entries) {
        const std::string key = versionKey(entry);
        const std::string sheetFolder =
            common::joinPath({root, "bin", iStandard, entry, "XSLT", shortName, key});
        createXSLTRelativeImports(sheetFolder + "/all.xsl", "all.xsl");
        if ((iStandard == "iwmo" || iStandard == "ijw") && key == "2_2") {
            for (std::string_view number : {"303", "304"}) {
                // For "iwmo" and "303" this gives "WMO303val.xslt", whose copy is
                // "WMO303valwin.xsl".
                const std::string fileName = upperCase(shortName) + std::string(number) + "val.xslt";
                createXSLTRelativeImports(sheetFolder + "/declaratie/lib/" + fileName, fileName);
            }
        }
    }
}

void createXSLTRelativeImports(const std::string& path, std::string_view fileName) {
    std::string text;
    if (auto sheet = readWholeFile(path)) {
        text = std::move(*sheet);
    } else {
        // A missing declaratie sheet is passed over silently. Any other unreadable sheet is
        // logged, and the work goes on with empty text.
        if (path.find("declaratie/lib/") != std::string::npos) return;
        common::logLine("Could not read in XSLT file, perhaps redownloading releases will work " +
                        path + " " + std::string(fileName) + " " + sheet.error().text);
    }

    bool found = false;
    std::string copy = withAbsoluteImports(text, path, fileName, found);
    if (!found) common::logLine("Import could not be found");

    // Names shorter than five characters give an empty stem.
    const std::string_view stem = fileName.substr(0, fileName.size() >= 5 ? fileName.size() - 5 : 0);
    const std::string copyPath = std::string(folderOf(path, fileName)) + std::string(stem) + "win.xsl";
    // An existing copy is never replaced, and one whose existence is in doubt is not written.
    if (presenceAt(copyPath) != Presence::Absent) return;
    if (auto error = writeNewFile(copyPath, copy)) {
        common::logLine(
            "Could not write windows verification file with relative imports, perhaps no rights? " +
            error->text);
    }
}

// Joins the sheet's folder, prefix and value, then turns backslashes into '/' and spaces into
// "%20". With an empty prefix, folder "C:\p q\" and value "a.xsl" give "C:/p%20q/a.xsl".
std::string createImportPath(std::string_view path, std::string_view fileName,
                             std::string_view imp, std::string_view prefix) {
    std::string importPath(folderOf(path, fileName));
    importPath += prefix;
    importPath += imp;
    return replaceAll(replaceAll(std::move(importPath), '\\', "/"), ' ', "%20");
}

}  // namespace storage
