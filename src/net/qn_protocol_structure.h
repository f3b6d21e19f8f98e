// The interface of a protocol message: its two order bytes and the writing and reading of its
// body. A full package is the main order, the sub order and the body.
#pragma once

#include <cstdint>

#include "net/qn_protocol_common.h"

namespace QNBasicProtocolPack {

class QNProtocolBuf;

class _IQNProtocolStructure {
 public:
  virtual ~_IQNProtocolStructure() = default;

  virtual std::uint8_t getMainOrder() const = 0;
  virtual std::uint8_t getSubOrder() const = 0;
  // The exact byte size of the body.
  virtual std::int32_t GetBufSize() const = 0;
  // GetBufSize() + 2.
  virtual std::int32_t GetFullPackBufSize() const = 0;
  // A new array holding main order, sub order and body.
  virtual QNBytes makeFullPackage() const = 0;
  // Writes main order, sub order and body into `_recBuf` at its position; nothing for none.
  virtual void makeFullPackage(QNProtocolBuf* _recBuf) const = 0;
  // A new array holding the body alone.
  virtual QNBytes makePackage() const = 0;
  // Reads the body from the buffer's position (the order bytes were read or skipped already).
  virtual void readPackage(QNProtocolBuf& _buf) = 0;
};

}  // namespace QNBasicProtocolPack
