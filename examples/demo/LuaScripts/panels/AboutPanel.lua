-- A panel in front of the title: left with the back key (Esc or F2). It shows the device facts
-- of the platform and signs in with it ("deviceText", "signInButton" and "signInText" are injected
-- from the template); kel run --sdk FILE.json decides what the sign-in answers.
local sdk = host.UniversalSDK.Instance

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
  signInButton.onClick:AddListener(sign_in)
end

function OnPrepareOpen(json)
  show_device()
end

function OnBackKeyPressed()
  host.K4Engine.UIPanelManager.Instance:Close("AboutPanel")
end
