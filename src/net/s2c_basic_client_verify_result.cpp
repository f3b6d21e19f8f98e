/*
 * Sizes, writes and reads a body made of an eight-byte socket id and one string, in that order in
 * both directions.
 */
#include "net/s2c_basic_client_verify_result.h"

namespace BasicServer {

using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;

S2C_BasicClientVerifyResult::S2C_BasicClientVerifyResult(std::int64_t socketID, std::optional<std::string> customRetMsg)
    : socketID(socketID), customRetMsg(std::move(customRetMsg)) {}

std::int32_t S2C_BasicClientVerifyResult::GetBufSize() const {
  // No message and an empty one are both written as an empty string, 10 bytes in all; "ok" makes
  // 12.
  return 8 + QNProtocolCommon::GetStringBufSize(customRetMsg.value_or(""));
}

void S2C_BasicClientVerifyResult::PutUnzipBuf(QNProtocolBuf& _buf) const {
  _buf.putLong(socketID);
  _buf.putString(customRetMsg.value_or(""));
}

void S2C_BasicClientVerifyResult::ReadUnzipBuf(QNProtocolBuf& _buf) {
  socketID = _buf.getLong();
  customRetMsg = _buf.getString();
}

}  // namespace BasicServer
