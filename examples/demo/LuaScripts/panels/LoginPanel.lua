-- The login: an account and its password typed into the two entries (filled with the demo account,
-- demo / demo), or the platform's sign-in (kel run --sdk; its id and token are the account and
-- password the login server knows). The connection itself is the module game.online; once it is
-- online the map opens. Injected: accountField, passwordField, statusText, loginButton, signInButton.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Online = require("game.online")
local Texts = require("game.texts")

local ACCOUNT, PASSWORD = "demo", "demo"
local STATE_TEXT = {
  connecting = "login_connecting",
  online = "login_online",
  lost = "login_lost",
}

local showing = false

local function on_state(state, why)
  if not showing then return end
  if STATE_TEXT[state] then
    statusText.text = Texts.Get(STATE_TEXT[state])
  elseif why then
    statusText.text = Texts.Get("login_failed", Texts.Get(why))
  else
    statusText.text = Texts.Get("login_not")
  end
  if state == "online" then
    K4.UIPanelManager.Instance:Close("LoginPanel")
    K4.UIPanelManager.Instance:Open("MapPanel", "")
  end
end

local function log_in(account, password)
  if Online.state == "connecting" then return end
  if not Online.Login(account, password) then return end
  K4.Log.I("LoginPanel: logging in as {0}", account)
end

local function log_in_typed()
  log_in(accountField.text, passwordField.text)
end

-- Return in an entry logs in through the entry's submit, which comes once the entry has applied
-- every key typed before it; this panel's own Return is for when no entry has the keys.
local submitted = false
local function submit()
  submitted = true
  log_in_typed()
end

-- An entry that has the keys takes the letters; they are no commands then.
local function typing()
  local events = host.engine.EventSystem.current
  return events ~= nil and events.currentSelectedGameObject ~= nil
end

local function sign_in()
  statusText.text = Texts.Get("login_platform")
  host.UniversalSDK.Instance:GoogleSignIn(function(ok, payload)
    if not ok then
      statusText.text = Texts.Get("login_platform_failed", tostring(payload))
      return
    end
    local id, token = payload:match('"id":"([^"]*)"'), payload:match('"idToken":"([^"]*)"')
    if id and token then log_in(id, token) end
  end)
end

local stop_listening

function Init()
  loginButton.onClick:AddListener(log_in_typed)
  accountField.onSubmit:AddListener(submit)
  passwordField.onSubmit:AddListener(submit)
  signInButton.onClick:AddListener(sign_in)
  stop_listening = Online.Listen({ state = on_state })
end

function OnPrepareOpen(json)
  showing = true
  accountField.text = ACCOUNT
  passwordField.text = PASSWORD
  statusText.text = ""
end

function Update()
  if typing() then return end
  if Input.GetKeyDown(Key.Return) and not submitted then
    log_in_typed()
  elseif Input.GetKeyDown(Key.P) then
    sign_in()
  end
end

function LateUpdate()
  submitted = false
end

function OnPrepareClose()
  showing = false
end

function OnDestroy()
  stop_listening()
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("LoginPanel")
end
