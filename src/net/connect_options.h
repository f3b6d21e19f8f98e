// Settings of a connection that must be fixed before it starts: the connection thread reads them
// once, so they are handed to the login call rather than set on a running client.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kel::net {

struct ConnectOptions {
  // How long a connected server may take to answer the verify frame before the login fails.
  std::optional<std::chrono::milliseconds> verifyTimeout;
  // Frames announcing more bytes than this end the connection unread.
  std::optional<std::int32_t> maxFrameSize;
};

}  // namespace kel::net
