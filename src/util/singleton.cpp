/*
 * Keeps what follows the last '.' or ':'; a name without either stays whole.
 */
#include "util/singleton.h"

namespace kel::util {

std::string short_type_name(std::string_view full) {
  size_t cut = full.find_last_of(".:");
  return std::string(cut == std::string_view::npos ? full : full.substr(cut + 1));
}

}  // namespace kel::util
