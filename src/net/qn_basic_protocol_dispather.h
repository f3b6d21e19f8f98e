// The dispatcher of native message classes: a received full package goes by its main order to
// a main-order dealer, by its sub order to a typed handler. Registration happens before
// dispatch; both run on one thread, so there are no locks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "net/qn_basic_protocol_main_order_dealer.h"

namespace QNBasicProtocolPack {

class QNBasicProtocolDispather {
 public:
  QNBasicProtocolDispather() = default;

  // Puts the dealer at its main order, replacing any dealer there.
  void RegProtocol(std::shared_ptr<QNBasicProtocolMainOrderDealer> _dispathRegister);
  QNBasicProtocolMainOrderDealer* GetMainOrderDealer(std::uint8_t _mainOrder) const;
  // `_msg` is a full package. False when no dealer or handler takes it, or when handling it
  // failed (the failure is logged; the dispatcher stays usable).
  bool DealProtocol(_IQNProtocolDealer* _dealer, QNBytes _msg);

 private:
  std::array<std::shared_ptr<QNBasicProtocolMainOrderDealer>, 256> _m_lDealMap{};
};

}  // namespace QNBasicProtocolPack
