-- A panel in front of the title: left with the back key (Esc or F2).
function Init() end

function OnBackKeyPressed()
  host.K4Engine.UIPanelManager.Instance:Close("AboutPanel")
end
