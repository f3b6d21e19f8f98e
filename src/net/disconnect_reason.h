// Why a basic client's connection ended. The client itself never reports DISCONNECTED.
#pragma once

#include <cstdint>

namespace QNPackage {

enum class DisconnectReason : std::int32_t {
  NONE = 0,
  DATA_EMPTY = 1,
  READING_ERROR = 2,
  READING_VERIFY_ERROR = 3,
  DISCONNECTED = 4,
};

}  // namespace QNPackage
