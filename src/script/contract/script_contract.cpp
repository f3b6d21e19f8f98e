// The contract's interfaces implemented by script tables.
#include "script/bridge/script_table.h"
#include "script/contract/ikel_gc2us_dispatcher.h"
#include "script/contract/ikel_ls2gc_dispatcher.h"
#include "script/contract/ilua_app_main.h"
#include "script/contract/ilua_k4_button.h"
#include "script/contract/ilua_php.h"
#include "script/contract/iui_ascii_object_manager.h"

namespace {

using kel::bridge::LuaTable;
using kel::bridge::ScriptTable;

// The received buffer goes to the script as the bound QNProtocolBuf type.
struct BufferArg {
  // A separate type, so that push_value can be specialized for it; a bare shared_ptr would take
  // the general branch, which calls push_shared instead.
  std::shared_ptr<QNBasicProtocolPack::QNProtocolBuf> buf;
};

}  // namespace

namespace kel::bridge {
// Must stand before the first call that would instantiate it. The general template would treat
// BufferArg as a host class and push a pointer to this short-lived wrapper rather than the buffer
// it holds.
template <>
int push_value<const BufferArg&>(lua_State* L, const BufferArg& arg) {
  push_shared_new(L, arg.buf);
  return 1;
}

}  // namespace kel::bridge

namespace {

// ScriptTable is a private base, so holders see only the contract. The operation name passed to
// CallMethod is plain text: the compiler does not check it against the method, so a renamed
// override must keep the name the scripts define.
class LuaAppMain final : public ILua_AppMain, ScriptTable {
 public:
  using ScriptTable::ScriptTable;
  // Replaces the contract's default, which returns true; without it a holder would keep using a
  // table whose interpreter is gone.
  bool IsAlive() const override { return live(); }
  void Entrance() override { CallMethod("Entrance"); }
  void Update() override { CallMethod("Update"); }
  void OnFocus() override { CallMethod("OnFocus"); }
  void OnLostFocus() override { CallMethod("OnLostFocus"); }
  void OnApplicationQuit() override { CallMethod("OnApplicationQuit"); }
  void OnProcessChanged(int32_t process) override { CallMethod("OnProcessChanged", process); }
  void OnDescChanged(int32_t id) override { CallMethod("OnDescChanged", id); }
};

class LuaK4Button final : public ILua_K4Button, ScriptTable {
 public:
  using ScriptTable::ScriptTable;
  bool IsAlive() const override { return live(); }
  void OnClick(int32_t id) override { CallMethod("OnClick", id); }
  void OnLongPressed(int32_t id) override { CallMethod("OnLongPressed", id); }
  void OpenHelpPanel(int32_t id) override { CallMethod("OpenHelpPanel", id); }
};

class LuaPHP final : public ILua_PHP, ScriptTable {
 public:
  using ScriptTable::ScriptTable;
  bool IsAlive() const override { return live(); }
  void DoRecharge(const std::string& productId, const std::string& token, const std::string& signature,
                  const std::string& signData) override {
    // The four strings reach the script as separate arguments, so their order here is part of the
    // contract.
    CallMethod("DoRecharge", productId, token, signature, signData);
  }
};

// What both server clients share: liveness and message delivery. It stays abstract, leaving the
// connection events to the final classes, and ScriptTable is a protected base because those
// classes call CallMethod themselves.
template <class Base>
class LuaDispatcher : public Base, protected ScriptTable {
 public:
  // Takes the handle by value and moves it on, so the caller's table handle is left as it was.
  explicit LuaDispatcher(LuaTable table) : ScriptTable(std::move(table)) {}
  bool IsAlive() const override { return live(); }
  void ReciveMessage(std::shared_ptr<QNBasicProtocolPack::QNProtocolBuf> buf) override {
    // The temporary holds its share of the buffer until CallMethod returns, so the buffer outlives
    // the script's handling of the message even if the caller has let go.
    CallMethod("ReciveMessage", BufferArg{std::move(buf)});
  }
};

class LuaGC2USDispatcher final : public LuaDispatcher<IKELGC2USDispatcher> {
 public:
  using LuaDispatcher::LuaDispatcher;
  void GS_InitFail() override { CallMethod("GS_InitFail"); }
  // An empty optional is pushed as nil, so the script still gets one argument; a held string is
  // pushed as text.
  void GS_LoginSuccess(const std::optional<std::string>& message) override { CallMethod("GS_LoginSuccess", message); }
  void GS_LoginFail() override { CallMethod("GS_LoginFail"); }
  void GS_ConnectFail() override { CallMethod("GS_ConnectFail"); }
  void GS_DisConnect(std::int32_t reason) override { CallMethod("GS_DisConnect", reason); }
};

class LuaLS2GCDispatcher final : public LuaDispatcher<IKELLS2GCDispatcher> {
 public:
  using LuaDispatcher::LuaDispatcher;
  void LS_InitFail() override { CallMethod("LS_InitFail"); }
  void LS_LoginSuccess(const std::optional<std::string>& message) override { CallMethod("LS_LoginSuccess", message); }
  void LS_LoginFail() override { CallMethod("LS_LoginFail"); }
  void LS_ConnectFail() override { CallMethod("LS_ConnectFail"); }
  // The reason crosses as a plain Lua integer, with no enumeration type attached.
  void LS_DisConnect(std::int32_t reason) override { CallMethod("LS_DisConnect", reason); }
};

class LuaUIASCIIObjectManager final : public IUIASCIIObjectManager, ScriptTable {
 public:
  using ScriptTable::ScriptTable;
  bool IsAlive() const override { return live(); }
  void Add(engine::Component* tmp, const std::vector<std::string>& name, const std::string& clipName, bool loop,
           int32_t xAmount, int32_t yAmount) override {
    // The label crosses as a host object, or nil for nullptr. The names are copied into a new
    // HostArray indexed from 0, so with {"idle", "run"} the script finds "run" at 1, and changes
    // it makes there do not reach the caller's vector.
    CallMethod("Add", tmp, name, clipName, loop, xAmount, yAmount);
  }
  void Remove(engine::Component* tmp) override { CallMethod("Remove", tmp); }
};

}  // namespace

namespace kel::bridge {

// Gives nullptr instead of a wrapper when table.empty() holds, so callers must test the result
// before using it. A nil argument read through ArgOf never gets here: it yields a null pointer
// first, and a value that is not a table raises a type error.
std::shared_ptr<ILua_AppMain> ScriptInterface<ILua_AppMain>::From(const LuaTable& table) {
  return table.empty() ? nullptr : std::make_shared<LuaAppMain>(table);
}
std::shared_ptr<ILua_K4Button> ScriptInterface<ILua_K4Button>::From(const LuaTable& table) {
  return table.empty() ? nullptr : std::make_shared<LuaK4Button>(table);
}
std::shared_ptr<ILua_PHP> ScriptInterface<ILua_PHP>::From(const LuaTable& table) {
  return table.empty() ? nullptr : std::make_shared<LuaPHP>(table);
}
// The wrapper keeps its own copy of the table handle, so the caller's may go away after this
// returns.
std::shared_ptr<IKELGC2USDispatcher> ScriptInterface<IKELGC2USDispatcher>::From(const LuaTable& table) {
  return table.empty() ? nullptr : std::make_shared<LuaGC2USDispatcher>(table);
}
std::shared_ptr<IKELLS2GCDispatcher> ScriptInterface<IKELLS2GCDispatcher>::From(const LuaTable& table) {
  return table.empty() ? nullptr : std::make_shared<LuaLS2GCDispatcher>(table);
}
std::shared_ptr<IUIASCIIObjectManager> ScriptInterface<IUIASCIIObjectManager>::From(const LuaTable& table) {
  return table.empty() ? nullptr : std::make_shared<LuaUIASCIIObjectManager>(table);
}

}  // namespace kel::bridge
