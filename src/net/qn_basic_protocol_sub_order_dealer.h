// A typed handler: reads one message of class T from the package body and hands it to
// _dealProtocol. A body that cannot be read is logged and still handed on, with the fields
// read before the failure and defaults for the rest.
#pragma once

#include <exception>
#include <string>

#include "engine/base/logger.h"
#include "net/qn_basic_protocol_sub_order_interface.h"

namespace QNBasicProtocolPack {

template <class T>
class _AQNBasicProtocolSubOrderDealer : public _IQNBasicProtocolSubOrderInterface {
 public:
  void dealProtocol(_IQNProtocolDealer* _dealer, QNProtocolBuf& _msgBuffer) override {
    T message;
    try {
      message.readPackage(_msgBuffer);
    } catch (const std::exception& e) {
      const auto bytes = _msgBuffer.bytes();
      const auto order = [&](std::size_t i) { return bytes.size() > i ? std::to_string(bytes[i]) : std::string("?"); };
      engine::log().error("Reading Protocol: " + order(0) + " - " + order(1) + " Error!\n" + e.what());
    }
    _dealProtocol(_dealer, message);
  }
  std::uint8_t getMainOrder() const override { return basicInfoObj.getMainOrder(); }
  std::uint8_t getSubOrder() const override { return basicInfoObj.getSubOrder(); }

 protected:
  // Acts on one received message; it may keep it (move from it).
  virtual void _dealProtocol(_IQNProtocolDealer* _dealer, T& _msg) = 0;

  // Answers the order bytes only.
  T basicInfoObj{};
};

}  // namespace QNBasicProtocolPack
