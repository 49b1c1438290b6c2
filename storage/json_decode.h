#pragma once
// Reading the service's JSON into the records. A key fills the field whose key it equals or,
// when none equals it, the field whose key it equals without regard to case; unknown keys
// are ignored; an absent key and a JSON null leave a field empty. A value of the wrong kind
// is an error, but the other fields are still filled, so a caller that goes on after an
// error has everything that could be read.

#include <string_view>
#include <vector>

#include "common/result.h"
#include "storage/records.h"

namespace storage {

common::Status decodeManifest(std::string_view json, Manifest& into);
common::Status decodeResponse(std::string_view json, Response& into);
// The code-list reply; a JSON null gives no records.
common::Status decodeArchives(std::string_view json, std::vector<Archive>& into);
common::Status decodeNotifications(std::string_view json, std::vector<Notification>& into);

}  // namespace storage
