-- The demo's main table: the host's main component calls it once at its creation (Entrance) and
-- then every frame. It opens the title panel and lets the initial panel go.
local K4 = host.K4Engine
local Online = require("game.online")

-- The table K4Button must be there before the first panel's buttons are made.
require("global/buttons")

AppMain = {}

-- A lost game server shows the reconnect prompt until the connection is back.
local function on_connection(state, why)
  local panels = K4.UIPanelManager.Instance
  if state == "lost" then
    if panels:IsOpen("ReconnectPanel") then return end
    panels:Open("ReconnectPanel", "")
  elseif panels:IsOpen("ReconnectPanel") then
    panels:Close("ReconnectPanel")
  end
end

function AppMain:Entrance()
  Online.On("state", on_connection)
  K4.UIPanelManager.Instance:Open("TitlePanel", "")
  if Boot and Boot.initialPanel then
    host.engine.Object.Destroy(Boot.initialPanel.gameObject)
  end
end

-- The connection to the servers tries a lost game server again on real time.
function AppMain:Update()
  Online.Update(host.engine.Time.unscaledDeltaTime)
end
function AppMain:OnFocus() end
function AppMain:OnLostFocus() end
function AppMain:OnApplicationQuit()
  K4.Log.I("AppMain: quitting")
end

-- A full re-entry: the panels, the UI root and the main component go, and the boot runs again
-- with a new interpreter.
function AppMain.Restart()
  local panels = K4.UIPanelManager.Instance
  local root = panels.UIRoot
  panels:UnInit()
  if root then host.engine.Object.Destroy(root.gameObject) end
  if host.AppMain.Instance then host.engine.Object.Destroy(host.AppMain.Instance.gameObject) end
  K4.ReEntrance.Start()
end
