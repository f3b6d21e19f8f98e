-- A panel in front of the title: left with the back key (Esc or F2). L (or a click on the language
-- button) switches between English and Chinese; "languageButton" is injected from the template.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local LanguageHelper = host.LanguageHelper
local Lang = host.ZORVLanguage

local function switch_language()
  local now = LanguageHelper.GetLanguageType()
  LanguageHelper.SwitchLanguage(now == Lang.zh_CN and Lang.en_US or Lang.zh_CN)
  -- Reopened, the panel's bound labels are enabled again and take the new language's texts.
  K4.UIPanelManager.Instance:Close("AboutPanel")
  K4.UIPanelManager.Instance:Open("AboutPanel", "")
end

function Init()
  languageButton.onClick:AddListener(switch_language)
end

function Update()
  if Input.GetKeyDown(Key.L) then switch_language() end
end

function OnBackKeyPressed()
  host.K4Engine.UIPanelManager.Instance:Close("AboutPanel")
end
