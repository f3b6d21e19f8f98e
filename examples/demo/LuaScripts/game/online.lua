-- The demo's connection to its servers: logs in to the login server with the account and password,
-- then to the game server with the token it hands out; builds and reads the game's messages
-- (docs/demo-protocol.md) and tells the screens what happened through events:
--   Online.On("state", function(state, why) ... end)   "offline", "connecting", "online", "lost";
--                                                      why is a key of the language table
--   Online.On("world", function(world) ... end)        after entering: player, fight, enemies, items
--   Online.On("moved", "enemy_near", "fight", "attack", "fled", "shop", "order", "bought", "refused", ...)
-- A lost game-server connection is tried again every RETRY_SECONDS with the same token until it
-- comes back; Online.Update(dt) drives that and is called by AppMain every frame.
local P = host.QNBasicProtocolPack
local Log = host.K4Engine.Log

local Online = {}

local RETRY_SECONDS = 2
local LS_CLIENT_TYPE, GS_CLIENT_TYPE = 1, 2
-- Orders: main, sub.
local WORLD, FIGHT, SHOP, ERROR = 1, 2, 3, 9
local ENTER, MOVE = 1, 2
local START, ATTACK, FLEE = 1, 2, 3
local LIST, BUY, ORDER = 1, 2, 3

local listeners = {}
local account, token
local retry_in = nil  -- seconds until the next game-server login after a loss
Online.state = "offline"

function Online.On(event, fn)
  listeners[event] = listeners[event] or {}
  table.insert(listeners[event], fn)
end

-- Forgets every listener (a screen that goes away takes its own with Off).
function Online.Off(event, fn)
  for i, f in ipairs(listeners[event] or {}) do
    if f == fn then
      table.remove(listeners[event], i)
      return
    end
  end
end

-- Listens to several events at once ({state = fn, world = fn, ...}); the function returned stops
-- every one of them (a panel calls it from its OnDestroy).
function Online.Listen(handlers)
  for event, fn in pairs(handlers) do Online.On(event, fn) end
  return function()
    for event, fn in pairs(handlers) do Online.Off(event, fn) end
  end
end

local function listening(event, fn)
  for _, f in ipairs(listeners[event] or {}) do
    if f == fn then return true end
  end
  return false
end

-- Tells the listeners there were when the event came: one that a listener adds (a panel opened by
-- it) hears the next event, one that a listener removes (a panel closed by it) hears no more.
local function emit(event, ...)
  local now = table.move(listeners[event] or {}, 1, #(listeners[event] or {}), 1, {})
  for _, fn in ipairs(now) do
    if listening(event, fn) then fn(...) end
  end
end

local function set_state(state, why)
  Online.state = state
  Log.I("Online: {0}{1}", state, why and (" (" .. why .. ")") or "")
  emit("state", state, why)
end

-- "HOST:PORT" of a server from the game's settings (kel run --set loginServer=...).
local function address(setting)
  local config = host.GameConfig.Get()
  local value = config and config:Setting(setting)
  if not value then return nil end
  local ip, port = value:match("^(.+):(%d+)$")
  if not ip then return nil end
  return ip, tonumber(port)
end

-- A message: two order bytes, then fields {"int", n} / {"byte", n} / {"string", s}.
local function message(main, sub, fields)
  local size = 2
  for _, f in ipairs(fields or {}) do
    if f[1] == "int" then
      size = size + 4
    elseif f[1] == "byte" then
      size = size + 1
    else
      size = size + P.QNProtocolCommon.GetStringBufSize(f[2])
    end
  end
  local buf = P.QNProtocolBuf.allocate(size)
  buf:put(main)
  buf:put(sub)
  for _, f in ipairs(fields or {}) do
    if f[1] == "int" then
      buf:putInt(f[2])
    elseif f[1] == "byte" then
      buf:put(f[2])
    else
      buf:putString(f[2])
    end
  end
  return buf:getBuf()
end

local function send(main, sub, fields)
  local client = host.KELGSClient.Instance
  if Online.state ~= "online" or not client then return false end
  client:sendMes(message(main, sub, fields))
  return true
end

local function login_game()
  local ip, port = address("gameServer")
  if not ip then
    set_state("offline", "online_no_game_server")
    return
  end
  host.KELGSClient.login(ip, port, GS_CLIENT_TYPE, account, token)
end

-- Logs in: the login server first, then the game server. Events tell how it went.
function Online.Login(name, secret)
  local ip, port = address("loginServer")
  if not ip then
    set_state("offline", "online_no_login_server")
    return false
  end
  account, token, retry_in = name, nil, nil
  set_state("connecting")
  host.KELLSClient.login(ip, port, LS_CLIENT_TYPE, name, secret, "")
  return true
end

function Online.Logout()
  host.KELLSClient.Reconnect()
  host.KELGSClient.Reconnect()
  token, retry_in = nil, nil
  set_state("offline")
end

function Online.Update(dt)
  if not retry_in then return end
  retry_in = retry_in - dt
  if retry_in <= 0 then
    retry_in = nil
    login_game()
  end
end

-- What the screens send.
function Online.Enter() return send(WORLD, ENTER) end
function Online.Move(x, y) return send(WORLD, MOVE, { {"int", x}, {"int", y} }) end
function Online.StartFight(enemy_id) return send(FIGHT, START, { {"int", enemy_id} }) end
function Online.Attack() return send(FIGHT, ATTACK) end
function Online.Flee() return send(FIGHT, FLEE) end
function Online.ShopList() return send(SHOP, LIST) end
-- A purchase: the server issues the order id ("order"), the platform's payment is made with it,
-- then Buy has the server confirm that id ("bought").
function Online.Order(item_id) return send(SHOP, ORDER, { {"int", item_id} }) end
function Online.Buy(item_id, order_id) return send(SHOP, BUY, { {"int", item_id}, {"string", order_id} }) end

-- The login server.
KELGC2LSProtocolDispather = {
  LS_InitFail = function() set_state("offline", "online_ls_init") end,
  LS_ConnectFail = function() set_state("offline", "online_ls_unreachable") end,
  LS_LoginFail = function() set_state("offline", "online_wrong_login") end,
  LS_DisConnect = function() end,  -- the login server has nothing more to say once it gave the token
  LS_LoginSuccess = function(_, message)
    token = message
    host.KELLSClient.Reconnect()
    login_game()
  end,
  ReciveMessage = function() end,
}

local function lost(why)
  if not token then return end
  retry_in = RETRY_SECONDS
  set_state("lost", why)
end

local readers = {}
readers[WORLD * 256 + ENTER] = function(b)
  local w = { x = b:getInt(), y = b:getInt(), hp = b:getInt(), max_hp = b:getInt(), attack = b:getInt(),
              gold = b:getInt(), fight_enemy = b:getInt(), fight_enemy_hp = b:getInt(), enemies = {}, items = {} }
  for i = 1, b:getShort() do
    w.enemies[i] = { id = b:getInt(), kind = b:getString(), x = b:getInt(), y = b:getInt(), hp = b:getInt() }
  end
  for i = 1, b:getShort() do w.items[i] = { id = b:getInt(), count = b:getInt() } end
  emit("world", w)
end
readers[WORLD * 256 + MOVE] = function(b)
  local ok, x, y, enemy, kind = b:get() == 1, b:getInt(), b:getInt(), b:getInt(), b:getString()
  emit("moved", ok, x, y)
  if enemy ~= 0 then emit("enemy_near", enemy, kind) end
end
readers[FIGHT * 256 + START] = function(b)
  emit("fight", { ok = b:get() == 1, enemy = b:getInt(), kind = b:getString(), enemy_hp = b:getInt(),
                  enemy_max_hp = b:getInt(), hp = b:getInt(), max_hp = b:getInt(), why = b:getString() })
end
readers[FIGHT * 256 + ATTACK] = function(b)
  local outcomes = { [0] = "going", [1] = "won", [2] = "lost" }
  emit("attack", { dealt = b:getInt(), critical = b:get() == 1, enemy_hp = b:getInt(), taken = b:getInt(),
                   hp = b:getInt(), outcome = outcomes[b:get()], gold_won = b:getInt(), gold = b:getInt() })
end
readers[FIGHT * 256 + FLEE] = function(b) emit("fled", b:get() == 1) end
readers[SHOP * 256 + LIST] = function(b)
  local items = {}
  for i = 1, b:getShort() do
    items[i] = { id = b:getInt(), name = b:getString(), price = b:getInt(), kind = b:getString() }
  end
  emit("shop", items)
end
readers[SHOP * 256 + ORDER] = function(b)
  emit("order", { ok = b:get() == 1, item = b:getInt(), order = b:getString(), price = b:getInt(),
                  why = b:getString() })
end
readers[SHOP * 256 + BUY] = function(b)
  emit("bought", { ok = b:get() == 1, item = b:getInt(), count = b:getInt(), hp = b:getInt(), attack = b:getInt(),
                   why = b:getString() })
end
readers[ERROR * 256 + 1] = function(b) emit("refused", b:get(), b:get(), b:getString()) end

-- The game server.
KELGC2USProtocolDispather = {
  GS_InitFail = function() lost("online_gs_init") end,
  GS_ConnectFail = function()
    if Online.state == "connecting" then
      set_state("offline", "online_gs_unreachable")
    else
      lost("online_gs_unreachable")
    end
  end,
  GS_LoginFail = function()
    if Online.state == "connecting" then
      set_state("offline", "online_gs_refused")
    else
      lost("online_gs_refused")
    end
  end,
  GS_DisConnect = function(_, reason) lost("online_lost") end,
  GS_LoginSuccess = function() set_state("online") end,
  ReciveMessage = function(_, buf)
    local main, sub = buf:get(), buf:get()
    local read = readers[main * 256 + sub]
    if read then
      read(buf)
    else
      Log.W("Online: a message {0}/{1} the demo does not know", main, sub)
    end
  end,
}

return Online
