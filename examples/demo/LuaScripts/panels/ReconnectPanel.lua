-- In front of everything while the game server's connection is lost: game.online logs in again by
-- itself, and AppMain closes this panel when it is back.
-- Injected: statusText.
function Init() end

function OnPrepareOpen(json)
  statusText.text = "Trying again every 2 seconds..."
end

function OnBackKeyPressed() end
