-- The shop: the game server's goods in a recycling list (a LoopList whose rows this script fills).
-- A purchase asks the server for an order id, pays with that id through the platform's payment
-- (kel run --sdk answers it), then has the server confirm the id; the server gives the item once.
-- Up/Down choose a row, Enter (or a click on a row, or its number) buys; the back key leaves.
-- Injected: list, statusText.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Online = require("game.online")
local Texts = require("game.texts")

local EFFECTS_CLICK = 100  -- the rows sound as the buttons do
local ICONS = { potion = "Icon/potion", weapon = "Icon/sword" }
local OTHER_ICON = "Icon/gem"
local NUMBER_KEYS = { Key.Alpha1, Key.Alpha2, Key.Alpha3, Key.Alpha4, Key.Alpha5, Key.Alpha6, Key.Alpha7, Key.Alpha8,
                      Key.Alpha9 }

local items = {}
local selected = 1
local showing = false
local asked = nil        -- the item whose order id the server is asked for
local paying = nil       -- {item, order}: paid or being paid, not yet confirmed
local status = { "" }    -- the status line's key and values, shown again after a language switch
local icons = {}

local function show_status(key, ...)
  status = table.pack(key, ...)
  statusText.text = key == "" and "" or Texts.Get(table.unpack(status, 1, status.n))
end

local function price(cents)
  return string.format("%d.%02d", cents // 100, cents % 100)
end

local function icon(kind)
  local address = ICONS[kind] or OTHER_ICON
  if icons[address] == nil then icons[address] = host.engine.Resources.Load(address) or false end
  return icons[address] or nil
end

-- Fills one row of the list: its icon, its name and price, the mark of the chosen row; the row
-- takes clicks through a K4Button added to it the first time it is filled.
local function fill(row, index)
  local item = items[index + 1]
  if not item then return end
  local marker = index + 1 == selected and "> " or "  "
  row.Des.text = string.format("%s%d  %s   %s", marker, index + 1, Texts.Get(item.name), price(item.price))
  row.Des.color = index + 1 == selected and host.engine.Color(1, 0.85, 0.4, 1) or host.engine.Color(0.78, 0.81, 0.85, 1)
  local sprite = icon(item.kind)
  if sprite then row.Icon.sprite = sprite end
  local go = row.Rect.gameObject
  if not go:GetComponent("K4Engine.K4Button") then
    local button = go:AddComponent("K4Engine.K4Button")
    button.audioID = EFFECTS_CLICK
    row.Des.raycastTarget = true  -- the label is the row's face: it takes the clicks
    button.onClick:AddListener(function() buy(row.Id + 1) end)
  end
end

local function show_items()
  list:SetDataSource(#items, fill)
end

local function choose(i)
  if #items == 0 then return end
  selected = math.max(1, math.min(#items, i))
  list:Refresh()
end

function buy(i)
  local item = items[i]
  if not item or asked or paying or not showing then return end
  choose(i)
  if not Online.Order(item.id) then
    show_status("shop_not_connected")
    return
  end
  asked = item
  K4.Log.I("ShopPanel: asking for an order for item {0}", item.id)
  show_status("shop_ordering")
end

local function pay(item, order)
  paying = { item = item, order = order }
  K4.Log.I("ShopPanel: paying for item {0}, order {1}", item.id, order)
  show_status("shop_paying", Texts.Get(item.name))
  host.UniversalSDK.Instance:Pay(order, "item_" .. item.id, function(ok, payload)
    if not ok then
      paying = nil
      show_status("shop_pay_failed", tostring(payload))
      return
    end
    -- The platform answers with the order it charged: only that order is confirmed.
    local paid = payload:match('"orderId":"([^"]*)"')
    if paid ~= order then
      K4.Log.W("ShopPanel: the payment answered for order {0}, not {1}", tostring(paid), order)
      paying = nil
      show_status("shop_pay_failed", tostring(paid))
      return
    end
    if not Online.Buy(item.id, order) then show_status("shop_paid_offline") end
  end)
end

local function on_shop(list_of_items)
  K4.Log.I("ShopPanel: {0} items", #list_of_items)
  items = list_of_items
  selected = math.max(1, math.min(selected, #items))
  if not showing then return end
  show_items()
  if status[1] == "shop_loading" then show_status("") end
end

local function on_order(o)
  if not asked or o.item ~= asked.id then return end
  local item = asked
  asked = nil
  if not o.ok then
    show_status("shop_no_order", o.why)
    return
  end
  pay(item, o.order)
end

local function on_bought(b)
  if not paying or b.item ~= paying.item.id then return end
  paying = nil
  if b.ok then
    K4.Log.I("ShopPanel: bought item {0}, now {1}", b.item, b.count)
    show_status("shop_bought", b.count, b.hp, b.attack)
  else
    show_status("shop_refused", b.why)
  end
end

-- A purchase paid while the connection was down is confirmed once it is back.
local function on_state(state)
  if state == "online" and paying then Online.Buy(paying.item.id, paying.order) end
  if state ~= "online" then asked = nil end
end

local stop_listening, stop_texts

function Init()
  stop_listening = Online.Listen({ shop = on_shop, order = on_order, bought = on_bought, state = on_state })
  stop_texts = Texts.Listen(function()
    if showing then
      list:Refresh()
      show_status(table.unpack(status, 1, status.n))
    end
  end)
end

function OnPrepareOpen(json)
  showing = true
  show_status(#items == 0 and "shop_loading" or "")
  show_items()
  Online.ShopList()
end

function OnPrepareClose()
  showing = false
end

function OnDestroy()
  stop_listening()
  stop_texts()
end

function Update()
  if Input.GetKeyDown(Key.UpArrow) then
    choose(selected - 1)
  elseif Input.GetKeyDown(Key.DownArrow) then
    choose(selected + 1)
  elseif Input.GetKeyDown(Key.Return) then
    K4Button:OnClick(EFFECTS_CLICK)
    buy(selected)
  else
    for i, key in ipairs(NUMBER_KEYS) do
      if Input.GetKeyDown(key) then buy(i) end
    end
  end
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("ShopPanel")
end
