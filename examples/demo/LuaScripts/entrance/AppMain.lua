-- The demo's main table: the host's main component calls it once at its creation (Entrance) and
-- then every frame. It opens the title panel and lets the initial panel go.
local K4 = host.K4Engine

-- The table K4Button must be there before the first panel's buttons are made.
require("global/buttons")

AppMain = {}

function AppMain:Entrance()
  K4.UIPanelManager.Instance:Open("TitlePanel", "")
  if Boot and Boot.initialPanel then
    host.engine.Object.Destroy(Boot.initialPanel.gameObject)
  end
end

function AppMain:Update() end
function AppMain:OnFocus() end
function AppMain:OnLostFocus() end
function AppMain:OnApplicationQuit() end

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
