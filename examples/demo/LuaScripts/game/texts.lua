-- The demo's texts, looked up in the language table (lang/texts.tsv, packed into
-- refdata/b_language/language.txt) in the language the player chose:
--   Texts.Get("map_walking", x, y, n)   the text of a key, its {1}, {2}, ... replaced by the values
--   Texts.Switch(language)              switches, refreshes the bound labels of the open panels and
--                                       tells the listeners (Texts.Listen(fn) returns their stop)
-- A key missing from the table shows as itself, so a forgotten row is seen, not hidden.
local K4 = host.K4Engine
local LanguageHelper = host.LanguageHelper
local Lang = host.ZORVLanguage

local Texts = {}

-- The panels whose labels are bound to keys (TextBindLanguage): shown again, they look their
-- texts up anew.
local PANELS = { "TitlePanel", "LoginPanel", "MapPanel", "FightPanel", "ShopPanel", "ReconnectPanel", "AboutPanel",
                 "WidgetsPanel", "SettingsPanel" }

local listeners = {}

function Texts.Get(key, ...)
  local _, text = LanguageHelper.TryGet(key)
  local values = table.pack(...)
  if values.n == 0 then return text end
  return (text:gsub("{(%d+)}", function(i)
    local v = values[tonumber(i)]
    if v == nil then return "{" .. i .. "}" end
    return tostring(v)
  end))
end

-- The cells a character takes on screen: East Asian wide characters two, others one.
local function cells_of(c)
  if (c >= 0x1100 and c <= 0x115F) or (c >= 0x2E80 and c <= 0xA4CF) or (c >= 0xAC00 and c <= 0xD7A3) or
     (c >= 0xF900 and c <= 0xFAFF) or (c >= 0xFE30 and c <= 0xFE4F) or (c >= 0xFF00 and c <= 0xFF60) or
     (c >= 0xFFE0 and c <= 0xFFE6) then
    return 2
  end
  return 1
end

-- The text cut to `width` cells, with "~" as its last cell when it was cut; never inside a character.
function Texts.Fit(text, width)
  local total = 0
  for _, c in utf8.codes(text) do total = total + cells_of(c) end
  if total <= width then return text end
  local used, out = 0, {}
  for _, c in utf8.codes(text) do
    local w = cells_of(c)
    if used + w > width - 1 then break end
    used = used + w
    out[#out + 1] = utf8.char(c)
  end
  return table.concat(out) .. "~"
end

-- The languages the demo has, in the order the settings offer them, with their own names.
Texts.LANGUAGES = {
  { id = Lang.en_US, name = "English" },
  { id = Lang.zh_CN, name = "中文" },
}

function Texts.Current()
  return LanguageHelper.GetLanguageType()
end

function Texts.CurrentName()
  local now = Texts.Current()
  for _, l in ipairs(Texts.LANGUAGES) do
    if l.id == now then return l.name end
  end
  return tostring(now)
end

-- The next language after the current one.
function Texts.Next()
  local now = Texts.Current()
  for i, l in ipairs(Texts.LANGUAGES) do
    if l.id == now then return Texts.LANGUAGES[i % #Texts.LANGUAGES + 1].id end
  end
  return Texts.LANGUAGES[1].id
end

function Texts.Listen(fn)
  listeners[#listeners + 1] = fn
  return function()
    for i, f in ipairs(listeners) do
      if f == fn then
        table.remove(listeners, i)
        return
      end
    end
  end
end

function Texts.Switch(language)
  LanguageHelper.SwitchLanguage(language)
  K4.Log.I("Texts: the language is now {0}", Texts.CurrentName())
  local panels = K4.UIPanelManager.Instance
  for _, name in ipairs(PANELS) do
    if panels:IsOpen(name) then
      panels:Hide(name)
      panels:Show(name)
    end
  end
  -- A copy: a listener may stop listening while it is told.
  local told = table.move(listeners, 1, #listeners, 1, {})
  for _, fn in ipairs(told) do fn() end
end

return Texts
