// Build-time generator of the embedded-file store: walks source folders, compresses every
// file and writes one C++ source with the blobs, the accessors, `_bindata` and `_bintree`.
//
//   sorvani_bindata_gen --out FILE.cpp [--depfile FILE.d] [--skip NAME ...] --root SOURCE-FOLDER PREFIX ...
//
// Each source folder's contents are embedded under PREFIX ("resources"). A "--skip" name is
// left out wherever it stands directly in a source folder (a build tree's own files). Folders are walked
// with their entries in byte order of their names, which fixes the numbering of clashing
// accessor names.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bindata/generator/accessor_names.h"
#include "bindata/generator/gzip_blob.h"
#include "common/result.h"

namespace {

struct SourceFile {
    std::string path;    // embedded path, "resources/app/index.html"
    std::string source;  // file on disk
    uint32_t mode = 0;
    int64_t modTime = 0;
};

struct Walk {
    std::vector<SourceFile> files;
    std::vector<std::string> folders;  // for the depfile: a new entry must regenerate
};

common::Status walkFolder(const std::string& folder, const std::string& prefix, const std::vector<std::string>& skip,
                          Walk& walk) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return common::Error{"cannot open folder " + folder};
    walk.folders.push_back(folder);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());  // byte order
    for (const std::string& name : names) {
        const std::string source = folder + "/" + name;
        const std::string path = prefix + "/" + name;
        struct stat st {};
        if (::stat(source.c_str(), &st) != 0) return common::Error{"cannot stat " + source};
        if (S_ISDIR(st.st_mode)) {
            if (auto failed = walkFolder(source, path, {}, walk)) return failed;
        } else if (S_ISREG(st.st_mode)) {
            walk.files.push_back(SourceFile{path, source, static_cast<uint32_t>(st.st_mode & 07777),
                                            static_cast<int64_t>(st.st_mtime)});
        }
    }
    return std::nullopt;
}

common::Result<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return common::Error{"cannot read " + path};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return common::Error{"cannot read " + path};
    return bytes.str();
}

// A C++ string literal of arbitrary bytes; every byte as \x escape, so no escape can run
// into the next character.
void writeBytesLiteral(std::ostream& out, std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string line;
    out << "\n";
    for (size_t i = 0; i < bytes.size(); i += 64) {
        line = "    \"";
        for (size_t j = i; j < std::min(bytes.size(), i + 64); ++j) {
            const auto b = static_cast<unsigned char>(bytes[j]);
            line += "\\x";
            line += hex[b >> 4];
            line += hex[b & 0xF];
        }
        line += "\"\n";
        out << line;
    }
    if (bytes.empty()) out << "    \"\"\n";
}

std::string cppString(std::string_view text) {
    std::string out = "\"";
    static constexpr char hex[] = "0123456789abcdef";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F || c == '?') {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
            out += "\"\"";  // end the literal so a following hex digit is not swallowed
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string identifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return "_" + name;
    return name;
}

struct TreeNode {
    std::string accessor;  // empty for a folder
    std::map<std::string, TreeNode> children;
};

void writeTree(std::ostream& out, const TreeNode& node, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2 + 4, ' ');
    out << "bintree{" << (node.accessor.empty() ? "nullptr" : "&files::" + node.accessor) << ", {";
    bool first = true;
    for (const auto& [name, child] : node.children) {
        out << (first ? "\n" : ",\n") << indent << "{" << cppString(name) << ", ";
        writeTree(out, child, depth + 1);
        out << "}";
        first = false;
    }
    out << "}}";
}

std::string depfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

int fail(const std::string& text) {
    std::cerr << "sorvani_bindata_gen: " << text << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath;
    std::string depfilePath;
    std::vector<std::pair<std::string, std::string>> roots;
    std::vector<std::string> skip;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--depfile" && i + 1 < argc) {
            depfilePath = argv[++i];
        } else if (arg == "--skip" && i + 1 < argc) {
            skip.emplace_back(argv[++i]);
        } else if (arg == "--root" && i + 2 < argc) {
            roots.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else {
            return fail("unexpected argument " + arg);
        }
    }
    if (outPath.empty() || roots.empty()) return fail("usage: --out FILE.cpp [--depfile FILE.d] --root FOLDER PREFIX ...");

    Walk walk;
    for (const auto& [folder, prefix] : roots) {
        if (auto failed = walkFolder(folder, prefix, skip, walk)) return fail(failed->text);
    }
    std::vector<std::string> paths;
    for (const SourceFile& file : walk.files) paths.push_back(file.path);
    const std::vector<std::string> names = bindata::accessorNames(paths);

    std::ostringstream out;
    out << "// Generated by sorvani_bindata_gen: the embedded files. Do not edit.\n"
           "#include \"bindata/bindata.h\"\n\n"
           "namespace bindata {\nnamespace files {\nnamespace {\n";
    TreeNode root;
    for (size_t i = 0; i < walk.files.size(); ++i) {
        const SourceFile& file = walk.files[i];
        auto bytes = readFile(file.source);
        if (!bytes) return fail(bytes.error().text);
        auto blob = bindata::gzipBlob(*bytes);
        if (!blob) return fail(file.source + ": " + blob.error().text);
        out << "\nconstexpr char blob" << i << "[] =";
        writeBytesLiteral(out, *blob);
        out << "    ;\nconstexpr size_t blob" << i << "Size = " << blob->size() << ";\n";

        TreeNode* node = &root;
        size_t pos = 0;
        while (true) {
            const size_t slash = file.path.find('/', pos);
            const std::string part = file.path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            node = &node->children[part];
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
        node->accessor = identifier(names[i]);
        out << "constexpr int64_t size" << i << " = " << bytes->size() << ";\n";
    }
    out << "\n}  // namespace\n\n";
    for (size_t i = 0; i < walk.files.size(); ++i) {
        const SourceFile& file = walk.files[i];
        const std::string name = identifier(names[i]);
        out << "common::Result<std::string> " << name << "Bytes() {\n"
            << "    return bindataRead(std::string_view(blob" << i << ", blob" << i << "Size), " << cppString(file.path) << ");\n}\n"
            << "common::Result<asset> " << name << "() {\n"
            << "    auto bytes = " << name << "Bytes();\n"
            << "    if (!bytes) return bytes.error();\n"
            << "    return asset{std::move(*bytes), bindataFileInfo{" << cppString(file.path) << ", size" << i
            << ", 0" << std::oct << file.mode << std::dec << ", " << file.modTime << "}};\n}\n";
    }
    out << "\n}  // namespace files\n\n"
        << "const std::map<std::string, AssetFunc, std::less<>> _bindata = {\n";
    for (size_t i = 0; i < walk.files.size(); ++i) {
        out << "    {" << cppString(walk.files[i].path) << ", &files::" << identifier(names[i]) << "},\n";
    }
    out << "};\n\nconst bintree _bintree = ";
    writeTree(out, root, 0);
    out << ";\n\n}  // namespace bindata\n";

    {
        std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) return fail("cannot write " + outPath);
    }
    if (!depfilePath.empty()) {
        std::ofstream dep(depfilePath, std::ios::trunc);
        dep << depfileEscape(outPath) << ":";
        for (const std::string& folder : walk.folders) dep << " \\\n  " << depfileEscape(folder);
        for (const SourceFile& file : walk.files) dep << " \\\n  " << depfileEscape(file.source);
        dep << "\n";
        if (!dep.flush()) return fail("cannot write " + depfilePath);
    }
    return 0;
}
