/*
 * Writes result lines as JSON through a writer the caller supplies: a single line becomes one
 * object, and a list becomes an array of those objects or null when it is empty.
 */
#include "app/fout.h"

namespace app {

void writeJson(common::JsonWriter& out, const Fout& fout) {
    out.beginObject();
    if (fout.ExtraOpmerking) out.key("extraOpmerking").string(*fout.ExtraOpmerking);
    out.key("foutCode").string(fout.FoutCode);
    out.key("foutType").string(fout.FoutType);
    out.key("omschrijving").string(fout.Omschrijving);
    if (fout.Path) out.key("path").string(*fout.Path);
    if (fout.SluitRecordFout) out.key("sluitRecordFout").boolean(*fout.SluitRecordFout);
    out.endObject();
}

void writeJson(common::JsonWriter& out, const FoutCollection& lines) {
    if (lines.empty()) {
        out.null();
        return;
    }
    out.beginArray();
    // Each entry goes through the single-line overload, so every element of the array has the same
    // key layout.
    for (const Fout& line : lines) writeJson(out, line);
    out.endArray();
}

}  // namespace app
