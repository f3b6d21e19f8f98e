-- The title screen. Enter (or a click on the button) opens the about panel; F opens the fight and
-- M the map screen; R restarts the game through the entry scene; Q quits. "aboutButton" and "footer" are injected from the template.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode

local FOOTER = "Enter: about    Esc/F2: back    R: restart    Q: quit"
local first_frame = true

local function open_about()
  K4.UIPanelManager.Instance:Open("AboutPanel", '{"from":"title"}')
end

function Init()
  aboutButton.onClick:AddListener(open_about)
  footer.text = FOOTER
end

function OnPrepareOpen(json)
  footer.text = FOOTER
end

function Update()
  if Input.GetKeyDown(Key.Return) or Input.GetKeyDown(Key.Space) then
    open_about()
  elseif Input.GetKeyDown(Key.F) then
    K4.UIPanelManager.Instance:Open("FightPanel", "")
  elseif Input.GetKeyDown(Key.M) then
    K4.UIPanelManager.Instance:Open("MapPanel", "")
  elseif Input.GetKeyDown(Key.R) then
    AppMain.Restart()
  elseif Input.GetKeyDown(Key.Q) then
    host.engine.Application.Quit()
  end
end

function LateUpdate()
  if first_frame then
    first_frame = false
    K4.Log.I("TitlePanel: first frame")
  end
end

-- The back key reaches the title only when nothing is in front of it.
function OnBackKeyPressed()
  footer.text = "Press Q to quit"
end
