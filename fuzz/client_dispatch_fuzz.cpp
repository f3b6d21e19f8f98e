// libFuzzer harness: a server's byte stream through a client's main-thread dispatch into a game's
// dispatcher tables in real Lua. The first byte picks the login-server or the game-server client;
// the rest is cut into frames as the connection cuts them, the first frame read as the verify
// result and the others handed to receiveMes, which calls the script table's ReciveMessage. The
// tables read each message by its orders, as a game's handlers do, with every codec read the
// scripts have. A script error or a refused frame is an outcome; a crash or a leak is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "decoder_fuzz.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "net/frame_splitter.h"
#include "net/kel_gs_client.h"
#include "net/kel_ls_client.h"
#include "net/protocol_error.h"
#include "net/s2c_basic_client_verify_result.h"
#include "script/lua_env.h"
#include "script/lua_manager.h"
#include "shell/setup/host_setup.h"

namespace {

constexpr const char* kDispatchers = R"lua(
local P = host.QNBasicProtocolPack
local Common, Utf8 = P.QNProtocolCommon, P.QNProtocolBuf.g_EncodingObj
local seen = 0
local function text(buf)
  local s = buf:getString()
  if s then seen = seen + Utf8:GetByteCount(s) end
end
-- Handlers by main order, then sub order: the shapes a game's messages take.
local handlers = {
  [1] = {  -- account
    [1] = function(b) local code = b:getInt(); text(b) end,
    [2] = function(b) local id = b:getLong(); text(b); local level = Common.ZipGetIntFromBuf(b) end,
  },
  [2] = {  -- lists
    [1] = function(b)
      local n = Common.ZipGetIntFromBuf(b)
      for _ = 1, math.min(n, 512) do local id = b:getInt(); text(b); local hp = b:getShort() end
    end,
    [2] = function(b) local block = b:getByteBuffer(); if block then seen = seen + #block end end,
  },
  [3] = {  -- positions
    [1] = function(b) local x, y = b:getFloat(), b:getDouble(); local t = Common.ZipGetLongFromBuf(b) end,
    [2] = function(b)
      local raw = b:getBuf()
      local v, at = Common.getInt(raw, b:getCurPos())
      local s, at2 = Common.getString(raw, at)
      b:setPosition(at2)
    end,
  },
}
-- Anything else: read kinds chosen by the message's own bytes until it ends.
local readers = {
  function(b) return b:get() end, function(b) return b:getShort() end, function(b) return b:getInt() end,
  function(b) return b:getFloat() end, function(b) return b:getLong() end, function(b) return b:getDouble() end,
  function(b) return b:getString() end, function(b) return b:getByteBuffer() end,
  function(b) return Common.ZipGetIntFromBuf(b) end, function(b) return Common.ZipGetLongFromBuf(b) end,
}
local function walk(b)
  local len = #b:getBuf()
  for _ = 1, 256 do
    if b:getCurPos() >= len then return end
    readers[b:get() % #readers + 1](b)
  end
end
for name, prefix in pairs({KELGC2LSProtocolDispather = "LS_", KELGC2USProtocolDispather = "GS_"}) do
  local d = {}
  _G[name] = d
  d.ReciveMessage = function(self, buf)
    local main, sub = buf:get(), buf:get()
    local h = handlers[main] and handlers[main][sub]
    if h then h(buf) else walk(buf) end
  end
  d[prefix .. "LoginSuccess"] = function(self, message) if message then seen = seen + #message end end
  d[prefix .. "DisConnect"] = function(self) end
  d[prefix .. "InitFail"] = function(self) end
  d[prefix .. "LoginFail"] = function(self) end
  d[prefix .. "ConnectFail"] = function(self) end
end
)lua";

// The interpreter lives in an engine instance, made once for the whole run.
struct ScriptHost {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ScriptHost() {
    kel::fuzz::quiet_log();
    kel::setup::InstallHostHooks();
    K4Engine::LuaManager::Instance()->Init();
    K4Engine::LuaManager::Env()->DoString(kDispatchers, "fuzz dispatchers");
  }
};

void start_scripts() { static ScriptHost host; }

template <class Call>
void guarded(Call&& call) {
  try {
    call();
  } catch (const std::exception&) {
    // A script error or an unreadable message: reported by the client as it delivers.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  start_scripts();
  std::shared_ptr<QNPackage::_AQNBasicClient> client;
  if (data[0] & 1)
    client = std::make_shared<KELGSClient>("127.0.0.1", 1, 3, "1001", "token");
  else
    client = std::make_shared<KELLSClient>("127.0.0.1", 1, 1, "user", "secret", "");
  kel::net::FrameSplitter splitter(256, 1 << 16, 4096);
  bool verified = false;
  try {
    // In reads of up to 4 KiB, each split before the next, as the connection reads.
    for (size_t at = 1; at < size; at += 4096) {
      splitter.append({data + at, std::min<size_t>(4096, size - at)});
      splitter.split([&](QNBasicProtocolPack::QNBytes&& body) {
        if (!verified) {
          BasicServer::S2C_BasicClientVerifyResult result;
          result.readPackage(std::move(body));  // an unreadable verify result ends the connection
          verified = true;
          guarded([&] { client->LoginSuc(result.getCustomRetMsg()); });
          return;
        }
        guarded([&] { client->receiveMes(std::move(body)); });
      });
    }
  } catch (const kel::net::FrameError&) {
  } catch (const kel::net::ProtocolError&) {
  }
  guarded([&] { client->Disconnect(QNPackage::DisconnectReason::READING_ERROR); });
  return 0;
}
