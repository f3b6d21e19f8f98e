// The common half of a native message class: the packaging operations of the message
// interface, written once in terms of the class's own body writer and reader
// (PutUnzipBuf/ReadUnzipBuf, the fields in declaration order in their plain forms).
#pragma once

#include "net/qn_protocol_buf.h"
#include "net/qn_protocol_structure.h"

namespace QNBasicProtocolPack {

class _AQNProtocolMessage : public _IQNProtocolStructure {
 public:
  std::int32_t GetFullPackBufSize() const override { return GetBufSize() + 2; }
  QNBytes makeFullPackage() const override;
  void makeFullPackage(QNProtocolBuf* _recBuf) const override;
  QNBytes makePackage() const override;
  void readPackage(QNProtocolBuf& _buf) override { ReadUnzipBuf(_buf); }
  // Reads the body from the start of `_buf`.
  void readPackage(QNBytes _buf);

  virtual void PutUnzipBuf(QNProtocolBuf& _buf) const = 0;
  virtual void ReadUnzipBuf(QNProtocolBuf& _buf) = 0;
};

}  // namespace QNBasicProtocolPack
