/*
 * Routes a full package by its first byte through a 256-slot table, then passes the same buffer
 * on, so the main-order dealer starts at the sub order byte.
 */
#include "net/qn_basic_protocol_dispather.h"

#include <exception>
#include <string>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace QNBasicProtocolPack {

void QNBasicProtocolDispather::RegProtocol(std::shared_ptr<QNBasicProtocolMainOrderDealer> _dispathRegister) {
  if (!_dispathRegister) return;
  // Read before the move below, which leaves the parameter empty.
  const std::uint8_t main = _dispathRegister->getMainOrder();
  _m_lDealMap[main] = std::move(_dispathRegister);
}

QNBasicProtocolMainOrderDealer* QNBasicProtocolDispather::GetMainOrderDealer(std::uint8_t _mainOrder) const {
  return _m_lDealMap[_mainOrder].get();
}

bool QNBasicProtocolDispather::DealProtocol(_IQNProtocolDealer* _dealer, QNBytes _msg) {
  try {
    QNProtocolBuf buffer(std::move(_msg));
    const std::uint8_t main = buffer.get();
    // A byte cannot index outside the 256 slots, so only an empty slot needs a check. An empty
    // package reads as main order 0.
    QNBasicProtocolMainOrderDealer* dealer = _m_lDealMap[main].get();
    if (!dealer) return false;
    return dealer->dispathProtocol(_dealer, &buffer);
  } catch (const std::exception& e) {
    engine::report_failure(e.what());
  } catch (...) {
    engine::report_failure("QNBasicProtocolDispather.DealProtocol: a handler failed with an unknown error");
  }
  return false;
}

}  // namespace QNBasicProtocolPack
