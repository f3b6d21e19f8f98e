// The dispatcher's second level: the handlers of one main order, indexed by sub order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/qn_basic_protocol_sub_order_interface.h"

namespace QNBasicProtocolPack {

class QNBasicProtocolMainOrderDealer {
 public:
  // Room for handlers of sub orders 0.._protocolMaxTypeNum (none for a negative maximum).
  QNBasicProtocolMainOrderDealer(std::uint8_t _mainOrder, std::int32_t _protocolMaxTypeNum);

  std::uint8_t getMainOrder() const { return mainOrder; }
  // Stores the handler under its sub order, replacing an earlier one. A mismatched main order is
  // logged and the handler still stored; a sub order beyond the room is logged and dropped.
  void regDealer(std::shared_ptr<_IQNBasicProtocolSubOrderInterface> _dealer);
  // `_msg` stands on the sub order byte. False for no buffer or no handler of that sub order.
  bool dispathProtocol(_IQNProtocolDealer* _dealer, QNProtocolBuf* _msg);

  std::uint8_t mainOrder;
  std::vector<std::shared_ptr<_IQNBasicProtocolSubOrderInterface>> dealArray;

 private:
  bool _m_bHasDealArray;
};

}  // namespace QNBasicProtocolPack
