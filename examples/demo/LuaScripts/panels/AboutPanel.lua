-- A panel in front of the title: left with the back key (Esc or F2). L (or a click on the language
-- button) switches between English and Chinese; it shows the platform's device facts and signs in
-- with it ("languageButton", "deviceText", "signInButton" and "signInText" are injected from the
-- template); kel run --sdk FILE.json decides what the sign-in answers.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Texts = require("game.texts")
local sdk = host.UniversalSDK.Instance

-- The bound labels of the open panels take the new language's texts (game.texts shows them again).
local function switch_language()
  Texts.Switch(Texts.Next())
end

local fit = Texts.Fit

local function show_device()
  local first = Texts.Get("about_device", sdk:GetOS(), sdk:GetDeviceModel())
  local second = Texts.Get("about_screen", sdk:GetSceenResolution(), sdk:GetLanguage() .. "-" .. sdk:GetCountry(),
                           sdk:GetUniqueCode():sub(1, 8))
  deviceText.text = fit(first, 46) .. "\n" .. fit(second, 46)
end

local function sign_in()
  signInText.text = Texts.Get("about_signing_in")
  sdk:GoogleSignIn(function(ok, payload)
    if ok then
      local id = payload:match('"id":"([^"]*)"') or "?"
      signInText.text = fit(Texts.Get("about_signed_in", id), 28)
    else
      signInText.text = fit(Texts.Get("about_sign_in_failed", tostring(payload)), 28)
    end
  end)
end

local stop_texts

function Init()
  languageButton.onClick:AddListener(switch_language)
  signInButton.onClick:AddListener(sign_in)
  stop_texts = Texts.Listen(show_device)
end

function OnDestroy()
  stop_texts()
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
