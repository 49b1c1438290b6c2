#pragma once
// One line of a result as the pages show it, and a list of them.

#include <optional>
#include <string>
#include <vector>

#include "common/json_writer.h"

namespace app {

struct Fout {
    std::optional<std::string> ExtraOpmerking;  // "extraOpmerking"
    std::string FoutCode;                       // "foutCode"
    std::string FoutType;                       // "foutType"
    std::string Omschrijving;                   // "omschrijving"
    std::optional<std::string> Path;            // "path"
    std::optional<bool> SluitRecordFout;        // "sluitRecordFout"
};

using FoutCollection = std::vector<Fout>;

// Keys in field order, absent optional values left out.
void writeJson(common::JsonWriter& out, const Fout& fout);
// A list with no entries is written as null.
void writeJson(common::JsonWriter& out, const FoutCollection& lines);

}  // namespace app
