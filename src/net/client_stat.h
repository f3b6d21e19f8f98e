// The states of a basic client, from made to disconnected.
#pragma once

#include <cstdint>

namespace QNPackage {

enum class ClientStat : std::int32_t { NONE = 0, INIT = 1, CONNECTED = 2, LOGIN = 3, DISCONNECTED = 4 };

}  // namespace QNPackage
