// A handler for one (main order, sub order) pair of the dispatcher.
#pragma once

#include <cstdint>

#include "net/qn_protocol_buf.h"
#include "net/qn_protocol_dealer.h"

namespace QNBasicProtocolPack {

class _IQNBasicProtocolSubOrderInterface {
 public:
  virtual ~_IQNBasicProtocolSubOrderInterface() = default;
  // `_msgBuffer` stands after the two order bytes.
  virtual void dealProtocol(_IQNProtocolDealer* _dealer, QNProtocolBuf& _msgBuffer) = 0;
  virtual std::uint8_t getMainOrder() const = 0;
  virtual std::uint8_t getSubOrder() const = 0;
};

}  // namespace QNBasicProtocolPack
