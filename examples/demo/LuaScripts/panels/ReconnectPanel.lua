-- In front of everything while the game server's connection is lost: game.online logs in again by
-- itself, and AppMain closes this panel when it is back.
-- Injected: statusText.
local Texts = require("game.texts")

function Init() end

function OnPrepareOpen(json)
  statusText.text = Texts.Get("reconnect_retry")
end

function OnBackKeyPressed() end
