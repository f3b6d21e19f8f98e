/*
 * Keeps one main order's handlers in a table indexed by sub order and runs the one a package
 * names. Registration only logs what it cannot accept, while dispatch lets a handler's exception
 * pass to the caller.
 */
#include "net/qn_basic_protocol_main_order_dealer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/base/logger.h"

namespace QNBasicProtocolPack {

namespace {

std::string type_name_of(const _IQNBasicProtocolSubOrderInterface& dealer) {
  const char* mangled = typeid(dealer).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // If demangling fails, the raw type name is used. The demangled text is malloc'd, so it is
  // copied and then freed; free accepts null.
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

}  // namespace

QNBasicProtocolMainOrderDealer::QNBasicProtocolMainOrderDealer(std::uint8_t _mainOrder,
                                                               std::int32_t _protocolMaxTypeNum)
    : mainOrder(_mainOrder), _m_bHasDealArray(_protocolMaxTypeNum >= 0) {
  // Sub orders are bytes: room beyond 256 entries could never be reached.
  if (_m_bHasDealArray) dealArray.resize(static_cast<std::size_t>(std::min(_protocolMaxTypeNum, 255)) + 1);
}

void QNBasicProtocolMainOrderDealer::regDealer(std::shared_ptr<_IQNBasicProtocolSubOrderInterface> _dealer) {
  if (!_m_bHasDealArray || !_dealer) return;
  if (_dealer->getMainOrder() != mainOrder)
    engine::log().error(std::to_string(mainOrder) + " doesn't match the dealer's(" + type_name_of(*_dealer) +
                        ") main order: " + std::to_string(_dealer->getMainOrder()) + "!");
  // Taken before the handler is moved into its slot.
  const std::uint8_t sub = _dealer->getSubOrder();
  if (sub < dealArray.size()) {
    dealArray[sub] = std::move(_dealer);
  } else {
    engine::log().error(std::to_string(mainOrder) + " Protocol dispather don't have " + std::to_string(sub) +
                        " size list to save the dealer obj!");
  }
}

bool QNBasicProtocolMainOrderDealer::dispathProtocol(_IQNProtocolDealer* _dealer, QNProtocolBuf* _msg) {
  if (!_msg) return false;
  const std::uint8_t sub = _msg->get();
  // The size test must come first, as it guards the index. A package that ends after its main
  // order reads as sub order 0.
  if (sub >= dealArray.size() || !dealArray[sub]) return false;
  dealArray[sub]->dealProtocol(_dealer, *_msg);
  return true;
}

}  // namespace QNBasicProtocolPack
