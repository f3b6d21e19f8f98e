/*
 * Builds outgoing bodies in two passes over the kept fields, one to add up their sizes and one to
 * write them, and checks incoming bodies against the buffer's length before reading. The byte
 * layout itself stays with the codec.
 */
#include "demo_messages.h"

#include "net/protocol_error.h"
#include "net/qn_protocol_common.h"

namespace kel::demo {

using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;

Outgoing& Outgoing::Add(char kind, std::int64_t v) {
  fields_.push_back({kind, v, {}});
  return *this;
}

Outgoing& Outgoing::String(std::string v) {
  fields_.push_back({'t', 0, std::move(v)});
  return *this;
}

QNBasicProtocolPack::QNBytes Outgoing::Build() const {
  std::int32_t size = 0;
  // These sizes must agree with the put calls below: a Byte, a Short and an Int make 1 + 2 + 4 = 7
  // bytes.
  for (const auto& f : fields_)
    size += f.kind == 'b' ? 1 : f.kind == 's' ? 2 : f.kind == 'i' ? 4 : QNProtocolCommon::GetStringBufSize(f.text);
  if (size == 0) return {};
  auto buf = QNProtocolBuf::allocate(size);
  for (const auto& f : fields_) {
    switch (f.kind) {
      case 'b': buf->put(static_cast<std::int32_t>(f.number)); break;
      case 's': buf->putShort(static_cast<std::int32_t>(f.number)); break;
      case 'i': buf->putInt(static_cast<std::int32_t>(f.number)); break;
      default: buf->putString(f.text); break;
    }
  }
  return buf->takeBuf();
}

void Incoming::Need(std::int32_t bytes) const {
  // Added in 64 bits, so a position near the 32-bit limit cannot wrap round and pass.
  if (buf_.getCurPos() + static_cast<std::int64_t>(bytes) > static_cast<std::int64_t>(buf_.bytes().size()))
    throw net::ProtocolError("the message ends before its fields do");
}

std::int32_t Incoming::Int() {
  Need(4);
  return buf_.getInt();
}

std::string Incoming::String() {
  Need(2);
  auto s = buf_.getString();  // raises for a count past the end
  // A string the codec reports as absent is read as an empty one.
  return s.value_or(std::string());
}

void Incoming::End() const {
  if (buf_.getCurPos() != static_cast<std::int32_t>(buf_.bytes().size()))
    throw net::ProtocolError("the message has bytes after its fields");
}

}  // namespace kel::demo
