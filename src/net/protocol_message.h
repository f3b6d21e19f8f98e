// The common half of a native message class: the packaging operations of the message
// interface, written once in terms of the class's own body writer and reader
// (PutUnzipBuf/ReadUnzipBuf, the fields in declaration order in their plain forms).
#pragma once

#include "net/qn_protocol_buf.h"
#include "net/qn_protocol_structure.h"

namespace kel::net {

class ProtocolMessage : public QNBasicProtocolPack::_IQNProtocolStructure {
 public:
  std::int32_t GetFullPackBufSize() const override { return GetBufSize() + 2; }
  QNBasicProtocolPack::QNBytes makeFullPackage() const override;
  void makeFullPackage(QNBasicProtocolPack::QNProtocolBuf* _recBuf) const override;
  QNBasicProtocolPack::QNBytes makePackage() const override;
  void readPackage(QNBasicProtocolPack::QNProtocolBuf& _buf) override { ReadUnzipBuf(_buf); }
  // Reads the body from the start of `_buf`.
  void readPackage(QNBasicProtocolPack::QNBytes _buf);

  virtual void PutUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& _buf) const = 0;
  virtual void ReadUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& _buf) = 0;
};

}  // namespace kel::net
