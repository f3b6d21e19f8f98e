/*
 * Writes and reads the login frame as one integer followed by three strings. The size, write and
 * read methods share this layout, so a field added to one must be added to all three.
 */
#include "net/c2s_basic_client_verify_info.h"

namespace BasicServer {

using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;

C2S_BasicClientVerifyInfo::C2S_BasicClientVerifyInfo(std::int32_t clientType, std::string userName,
                                                     std::string userPassword, std::string customMsg)
    : clientType(clientType),
      userName(std::move(userName)),
      userPassword(std::move(userPassword)),
      customMsg(std::move(customMsg)) {}

// The 4 is the client type's integer; each string's share comes from GetStringBufSize.
std::int32_t C2S_BasicClientVerifyInfo::GetBufSize() const {
  return 4 + QNProtocolCommon::GetStringBufSize(userName) + QNProtocolCommon::GetStringBufSize(userPassword) +
         QNProtocolCommon::GetStringBufSize(customMsg);
}

void C2S_BasicClientVerifyInfo::PutUnzipBuf(QNProtocolBuf& _buf) const {
  _buf.putInt(clientType);
  _buf.putString(userName);
  _buf.putString(userPassword);
  _buf.putString(customMsg);
}

// Fields carry no tags, so they must be read in the order PutUnzipBuf wrote them.
void C2S_BasicClientVerifyInfo::ReadUnzipBuf(QNProtocolBuf& _buf) {
  clientType = _buf.getInt();
  _buf.getString(userName);
  _buf.getString(userPassword);
  _buf.getString(customMsg);
}

}  // namespace BasicServer
