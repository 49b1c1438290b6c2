/*
 * Defines the two settings: root starts empty and APILink starts from the SORVANI_API_LINK macro.
 */
#include "storage/settings.h"

namespace storage {

std::string root;
std::string APILink = SORVANI_API_LINK;

}  // namespace storage
