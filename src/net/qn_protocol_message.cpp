/*
 * Packs and unpacks messages through the body writer and reader that each message class supplies.
 * The forms returning an array size it beforehand from the class's own size methods, so those must
 * agree with what PutUnzipBuf writes.
 */
#include "net/qn_protocol_message.h"

namespace QNBasicProtocolPack {

QNBytes _AQNProtocolMessage::makeFullPackage() const {
  QNProtocolBuf buf(QNBytes(static_cast<std::size_t>(GetFullPackBufSize())));
  makeFullPackage(&buf);
  return buf.takeBuf();
}

void _AQNProtocolMessage::makeFullPackage(QNProtocolBuf* _recBuf) const {
  if (!_recBuf) return;
  _recBuf->put(getMainOrder());
  _recBuf->put(getSubOrder());
  PutUnzipBuf(*_recBuf);
}

QNBytes _AQNProtocolMessage::makePackage() const {
  QNProtocolBuf buf(QNBytes(static_cast<std::size_t>(GetBufSize())));
  PutUnzipBuf(buf);
  return buf.takeBuf();
}

void _AQNProtocolMessage::readPackage(QNBytes _buf) {
  QNProtocolBuf buf(std::move(_buf));
  ReadUnzipBuf(buf);
}

}  // namespace QNBasicProtocolPack
