-- The shop: the game server's list, each item paid for through the platform's payment (kel run
-- --sdk answers it) and then confirmed by the game server with the payment's order id. 1-3 (or a
-- click) buys; the back key leaves. Injected: item1Button..item3Button, item1Text..item3Text,
-- statusText.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Online = require("game.online")

local items = {}
local buttons, texts = {}, {}
local showing, paying = false, false
local orders = 0

local function text_of(key)
  local found, text = host.LanguageHelper.TryGet(key)
  return found and text or key
end

local function show_items()
  for i = 1, 3 do
    local item = items[i]
    texts[i].text = item and string.format("%d  %s   %d.%02d", i, text_of(item.name), item.price // 100,
                                           item.price % 100) or ""
  end
end

local function buy(i)
  local item = items[i]
  if not item or paying or not showing then return end
  paying = true
  orders = orders + 1
  local order = string.format("demo-%d-%d", os.time(), orders)
  statusText.text = "Paying for " .. text_of(item.name) .. "..."
  K4.Log.I("ShopPanel: paying for item {0}, order {1}", item.id, order)
  host.UniversalSDK.Instance:Pay(order, "item_" .. item.id, function(ok, payload)
    if not ok then
      paying = false
      statusText.text = "The payment failed: " .. tostring(payload)
      return
    end
    local paid = payload:match('"orderId":"([^"]*)"') or order
    if not Online.Buy(item.id, paid) then
      paying = false
      statusText.text = "Paid, but not connected: the purchase is confirmed at the next login"
    end
  end)
end

local function on_shop(list)
  K4.Log.I("ShopPanel: {0} items", #list)
  items = list
  if showing then show_items() end
end

local function on_bought(b)
  paying = false
  if not showing then return end
  if b.ok then
    K4.Log.I("ShopPanel: bought item {0}, now {1}", b.item, b.count)
    statusText.text = string.format("Bought! You have %d. HP %d, attack %d", b.count, b.hp, b.attack)
  else
    statusText.text = "The server did not confirm it: " .. b.why
  end
end

local stop_listening

function Init()
  buttons = { item1Button, item2Button, item3Button }
  texts = { item1Text, item2Text, item3Text }
  for i, b in ipairs(buttons) do b.onClick:AddListener(function() buy(i) end) end
  stop_listening = Online.Listen({ shop = on_shop, bought = on_bought })
end

function OnPrepareOpen(json)
  showing, paying = true, false
  statusText.text = ""
  show_items()
  Online.ShopList()
end

function OnPrepareClose()
  showing = false
end

function OnDestroy()
  stop_listening()
end

function Update()
  for i, key in ipairs({ Key.Alpha1, Key.Alpha2, Key.Alpha3 }) do
    if Input.GetKeyDown(key) then buy(i) end
  end
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("ShopPanel")
end
