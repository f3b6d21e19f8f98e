// What every interface of the script contract has beside its operations: whether the script
// table standing for it can still be called (its interpreter may have been replaced).
#pragma once

namespace kel::contract {

class IScriptContract {
 public:
  virtual ~IScriptContract() = default;
  // False once the interpreter of the table behind this interface is closed or replaced: the
  // holder drops it then and fetches the table again from the new interpreter.
  virtual bool IsAlive() const { return true; }
};

}  // namespace kel::contract
