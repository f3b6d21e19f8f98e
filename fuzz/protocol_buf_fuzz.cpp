// libFuzzer harness for the wire codec: arbitrary bytes are read through QNProtocolBuf and
// QNProtocolCommon (every read kind, the zip forms, strings and byte blocks), fed to the frame
// splitter in chunks the input chooses, read as a verify result, and used as values for a
// write-then-read round trip. Reads may fail only with ProtocolError; a round trip must give
// back what was written; decoded strings must be well-formed UTF-8.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); the ordinary build runs it over
// seeded inputs in tests/net.
//   cmake --build build-fuzz --target protocol_buf_fuzz
//   mkdir -p build-fuzz/corpus/protocol_buf
//   build-fuzz/fuzz/protocol_buf_fuzz -max_len=4096 build-fuzz/corpus/protocol_buf fuzz/corpus/protocol_buf
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "net/frame_splitter.h"
#include "net/protocol_error.h"
#include "net/qn_protocol_buf.h"
#include "net/s2c_basic_client_verify_result.h"

#ifndef FUZZ_CHECK
#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
#endif

namespace kel::fuzz::protocol_buf {

using kel::net::ProtocolError;
using QNBasicProtocolPack::QNBytes;
using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;
using QNBasicProtocolPack::QNUtf8Encoding;

// Reads the input as a sequence of reads chosen by the input itself.
inline void read_everything(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  QNProtocolBuf buf(QNBytes(data + 1, data + size));
  const std::uint8_t plan = data[0];
  for (int step = 0; step < 64; ++step) {
    const std::int32_t before = buf.getCurPos();
    const int kind = (plan + step * 7 + (before & 0xFF)) % 10;
    try {
      switch (kind) {
        case 0: buf.get(); break;
        case 1: buf.getShort(); break;
        case 2: buf.getInt(); break;
        case 3: buf.getFloat(); break;
        case 4: buf.getLong(); break;
        case 5: buf.getDouble(); break;
        case 6: {
          const auto s = buf.getString();
          if (s) FUZZ_CHECK(QNUtf8Encoding::IsValid(*s));
          break;
        }
        case 7: buf.getByteBuffer(); break;
        case 8: QNProtocolCommon::ZipGetIntFromBuf(buf); break;
        default: QNProtocolCommon::ZipGetLongFromBuf(buf); break;
      }
    } catch (const ProtocolError&) {
      // Only counts past the end fail, and they leave the position where it was.
      FUZZ_CHECK(kind == 6 || kind == 7);
      FUZZ_CHECK(buf.getCurPos() == before);
      buf.setPosition(before + 1);
    }
    FUZZ_CHECK(buf.getCurPos() >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(buf.getCurPos()) <= size + 1);
    if (static_cast<std::size_t>(buf.getCurPos()) >= size - 1) break;
  }
}

// Splits the input as a stream with a small cap, in chunks sized by the input's first bytes;
// whole frames must come back with their announced lengths.
inline void split_frames(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  kel::net::FrameSplitter splitter(16, 512, 64);
  const std::size_t chunk = 1 + data[0] % 64;
  std::size_t delivered = 0;
  try {
    for (std::size_t at = 1; at < size; at += chunk) {
      const std::size_t n = std::min(chunk, size - at);
      splitter.append({data + at, n});
      splitter.split([&](QNBytes&& body) {
        FUZZ_CHECK(body.size() <= 512);
        delivered += 4 + body.size();
      });
      FUZZ_CHECK(splitter.capacity() <= 512 + 4 + 64);
    }
    FUZZ_CHECK(delivered + splitter.buffered() == size - 1);
  } catch (const kel::net::FrameError&) {
  }
}

inline void read_verify_result(const std::uint8_t* data, std::size_t size) {
  BasicServer::S2C_BasicClientVerifyResult result;
  try {
    result.readPackage(QNBytes(data, data + size));
  } catch (const ProtocolError&) {
  }
}

// Values taken from the input, written in every form and read back.
inline void round_trip(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return;
  std::int64_t v;
  std::memcpy(&v, data, 8);
  const std::string text(reinterpret_cast<const char*>(data + 8), std::min<std::size_t>(size - 8, 40000));
  const std::int32_t textSize = QNProtocolCommon::GetStringBufSize(text);
  const bool textFits = textSize - 2 <= QNProtocolCommon::kMaxStringBytes;
  const std::int32_t total = 1 + 2 + 4 + 8 + 4 + 8 + QNProtocolCommon::GetIntZipSize(static_cast<std::int32_t>(v)) +
                             QNProtocolCommon::GetLongZipSize(v) + (textFits ? textSize : 0) + 4 +
                             static_cast<std::int32_t>(text.size());
  auto buf = QNProtocolBuf::allocate(total);
  FUZZ_CHECK(buf != nullptr);
  buf->put(static_cast<std::int32_t>(v));
  buf->putShort(static_cast<std::int32_t>(v));
  buf->putInt(static_cast<std::int32_t>(v));
  buf->putLong(v);
  float f;
  double d;
  std::memcpy(&f, data, 4);
  std::memcpy(&d, data, 8);
  buf->putFloat(f);
  buf->putDouble(d);
  QNProtocolCommon::ZipPutIntIntoBuf(*buf, static_cast<std::int32_t>(v));
  QNProtocolCommon::ZipPutLongIntoBuf(*buf, v);
  if (textFits) {
    buf->putString(text);
  } else {
    bool refused = false;
    try {
      buf->putString(text);
    } catch (const ProtocolError&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
  }
  buf->putByteBuffer({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  FUZZ_CHECK(buf->getCurPos() == total);
  bool overflowRefused = false;
  try {
    buf->put(1);
  } catch (const ProtocolError&) {
    overflowRefused = true;
  }
  FUZZ_CHECK(overflowRefused);

  buf->resetPosition();
  FUZZ_CHECK(buf->get() == static_cast<std::uint8_t>(v));
  FUZZ_CHECK(buf->getShort() == static_cast<std::int16_t>(v));
  FUZZ_CHECK(buf->getInt() == static_cast<std::int32_t>(v));
  FUZZ_CHECK(buf->getLong() == v);
  const float f2 = buf->getFloat();
  const double d2 = buf->getDouble();
  FUZZ_CHECK(std::memcmp(&f, &f2, 4) == 0);
  FUZZ_CHECK(std::memcmp(&d, &d2, 8) == 0);
  FUZZ_CHECK(QNProtocolCommon::ZipGetIntFromBuf(*buf) == static_cast<std::int32_t>(v));
  FUZZ_CHECK(QNProtocolCommon::ZipGetLongFromBuf(*buf) == v);
  if (textFits) {
    const auto back = buf->getString();
    if (text.empty()) {
      FUZZ_CHECK(!back);
    } else {
      FUZZ_CHECK(back && *back == QNProtocolBuf::g_EncodingObj.GetBytes(text));
    }
  }
  const auto block = buf->getByteBuffer();
  FUZZ_CHECK(text.empty() ? !block : (block && std::string(block->begin(), block->end()) == text));
  FUZZ_CHECK(buf->getCurPos() == total);
}

inline int one_input(const std::uint8_t* data, std::size_t size) {
  read_everything(data, size);
  split_frames(data, size);
  read_verify_result(data, size);
  round_trip(data, size);
  return 0;
}

}  // namespace kel::fuzz::protocol_buf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kel::fuzz::protocol_buf::one_input(data, size);
}
