// The object on whose behalf a package is handled (a connection, say): carried through the
// dispatch to the handler untouched.
#pragma once

namespace QNBasicProtocolPack {

class _IQNProtocolDealer {
 public:
  virtual ~_IQNProtocolDealer() = default;
};

}  // namespace QNBasicProtocolPack
