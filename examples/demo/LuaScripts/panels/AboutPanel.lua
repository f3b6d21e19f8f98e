-- A panel in front of the title: left with the back key (Esc or F2). L (or a click on the language
-- button) switches between English and Chinese; it shows the platform's device facts and signs in
-- with it ("languageButton", "deviceText", "signInButton" and "signInText" are injected from the
-- template); kel run --sdk FILE.json decides what the sign-in answers.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local LanguageHelper = host.LanguageHelper
local Lang = host.ZORVLanguage
local sdk = host.UniversalSDK.Instance

local function switch_language()
  local now = LanguageHelper.GetLanguageType()
  LanguageHelper.SwitchLanguage(now == Lang.zh_CN and Lang.en_US or Lang.zh_CN)
  -- Reopened, the panel's bound labels are enabled again and take the new language's texts.
  K4.UIPanelManager.Instance:Close("AboutPanel")
  K4.UIPanelManager.Instance:Open("AboutPanel", "")
end

local function fit(text, width)
  if #text > width then return text:sub(1, width - 1) .. "~" end
  return text
end

local function show_device()
  local first = "Device: " .. sdk:GetOS() .. ", " .. sdk:GetDeviceModel()
  local second = "Screen " .. sdk:GetSceenResolution() .. ", " .. sdk:GetLanguage() .. "-" .. sdk:GetCountry() ..
                 ", id " .. sdk:GetUniqueCode():sub(1, 8)
  deviceText.text = fit(first, 46) .. "\n" .. fit(second, 46)
end

local function sign_in()
  signInText.text = "signing in..."
  sdk:GoogleSignIn(function(ok, payload)
    if ok then
      local id = payload:match('"id":"([^"]*)"') or "?"
      signInText.text = fit("signed in as " .. id, 28)
    else
      signInText.text = fit("failed: " .. tostring(payload), 28)
    end
  end)
end

function Init()
  languageButton.onClick:AddListener(switch_language)
  signInButton.onClick:AddListener(sign_in)
end

function OnPrepareOpen(json)
  show_device()
end

function Update()
  if Input.GetKeyDown(Key.L) then switch_language() end
end

function OnBackKeyPressed()
  host.K4Engine.UIPanelManager.Instance:Close("AboutPanel")
end
