-- A panel in front of the title (W there): two text entries and a recycling list. A click on an
-- entry gives it the keys; Enter ends the edit. The name is greeted, the PIN is masked and only
-- its length is shown. The list shows the built-in icons ("Resources/Icon") with their names,
-- in as many row objects as fit in the view plus two, recycled while the wheel scrolls it.
-- "nameField", "pinField", "greeting" and "list" are injected from the template.
local K4 = host.K4Engine
local Texts = require("game.texts")

local function greet()
  local name = nameField.text
  local pin = pinField.length
  if name == "" then
    greeting.text = pin > 0 and Texts.Get("widgets_pin_only", pin) or ""
  else
    greeting.text = Texts.Get("widgets_hello", name) .. (pin > 0 and Texts.Get("widgets_pin", pin) or "")
  end
end

function Init()
  nameField.onEndEdit:AddListener(greet)
  pinField.onValueChanged:AddListener(greet)
end

function OnPrepareOpen(json)
  greet()
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("WidgetsPanel")
end
