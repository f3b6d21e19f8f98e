// The demo's game messages: their orders (main order, sub order), and a writer and a reader over
// the host's codec (QNProtocolBuf) so the servers speak exactly what the client's scripts build and
// read. docs/demo-protocol.md lists every message and its body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/qn_protocol_buf.h"

namespace kel::demo {

namespace order {
// Main orders.
inline constexpr std::uint8_t kWorld = 1, kFight = 2, kShop = 3, kError = 9;
// Sub orders of kWorld.
inline constexpr std::uint8_t kEnter = 1, kMove = 2;
// Sub orders of kFight.
inline constexpr std::uint8_t kStart = 1, kAttack = 2, kFlee = 3;
// Sub orders of kShop.
inline constexpr std::uint8_t kList = 1, kBuy = 2, kOrder = 3;
// Sub order of kError.
inline constexpr std::uint8_t kRefused = 1;
}  // namespace order

// A body written field by field; the codec's buffer never grows, so the fields are kept until
// Build sizes it exactly.
class Outgoing {
 public:
  Outgoing& Byte(int v) { return Add('b', v); }
  Outgoing& Short(int v) { return Add('s', v); }
  Outgoing& Int(std::int32_t v) { return Add('i', v); }
  Outgoing& String(std::string v);
  QNBasicProtocolPack::QNBytes Build() const;

 private:
  struct Field {
    char kind;
    std::int64_t number;
    std::string text;
  };
  Outgoing& Add(char kind, std::int64_t v);
  std::vector<Field> fields_;
};

// Reads a client's body strictly: a number or string past the end of the body raises
// kel::net::ProtocolError (the codec alone reads missing numbers as 0).
class Incoming {
 public:
  explicit Incoming(QNBasicProtocolPack::QNProtocolBuf& buf) : buf_(buf) {}
  std::int32_t Int();
  std::string String();
  // Raises unless every byte was read.
  void End() const;

 private:
  void Need(std::int32_t bytes) const;
  QNBasicProtocolPack::QNProtocolBuf& buf_;
};

}  // namespace kel::demo
