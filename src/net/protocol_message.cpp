/*
 * Builds and reads whole messages by sizing a buffer from the message's own byte count and leaving
 * the fields to PutUnzipBuf and ReadUnzipBuf.
 */
#include "net/protocol_message.h"

namespace kel::net {

using QNBasicProtocolPack::QNBytes;
using QNBasicProtocolPack::QNProtocolBuf;

QNBytes ProtocolMessage::makeFullPackage() const {
  // The size covers the two order bytes plus the body, so GetBufSize must match what PutUnzipBuf
  // writes.
  QNProtocolBuf buf(QNBytes(static_cast<std::size_t>(GetFullPackBufSize())));
  makeFullPackage(&buf);
  return buf.takeBuf();
}

void ProtocolMessage::makeFullPackage(QNProtocolBuf* _recBuf) const {
  if (!_recBuf) return;
  _recBuf->put(getMainOrder());
  _recBuf->put(getSubOrder());
  PutUnzipBuf(*_recBuf);
}

QNBytes ProtocolMessage::makePackage() const {
  QNProtocolBuf buf(QNBytes(static_cast<std::size_t>(GetBufSize())));
  PutUnzipBuf(buf);
  return buf.takeBuf();
}

void ProtocolMessage::readPackage(QNBytes _buf) {
  QNProtocolBuf buf(std::move(_buf));
  ReadUnzipBuf(buf);
}

}  // namespace kel::net
