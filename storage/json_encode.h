#pragma once
// Writing the manifest: compact, keys in record order, every field written, an absent list
// as null, texts through the program's one JSON string writer.

#include <string>

#include "storage/records.h"

namespace storage {

std::string encodeManifest(const Manifest& manifest);

// Four empty lists and "Production" false: what is sent when no usable manifest is stored.
Manifest emptyManifest();

}  // namespace storage
