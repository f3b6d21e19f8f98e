-- The fight: a FightStage against the slime "enemy". A (or the Attack button) plays the player's
-- attack, E (or Be attacked) the enemy's; each hit the callbacks report is counted. M opens the
-- map; the back key returns to the title. "fight", "status", "attackButton" and "defendButton" are
-- injected from the template.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode

local hits, taken = 0, 0
local busy = nil  -- "attack" or "defend" while an exchange plays

local function show()
  local line = "Your hits: " .. hits .. "    Hits taken: " .. taken
  if busy == "attack" then
    line = line .. "    (attacking)"
  elseif busy == "defend" then
    line = line .. "    (the slime attacks)"
  end
  status.text = line
end

local function attack()
  if busy then return end
  busy = "attack"
  fight:PlayerAtk(function()
    busy = nil
    show()
  end, function(kind, value)
    hits = hits + 1
    K4.Log.I("FightPanel: the player hits ({0}, {1})", kind, value)
    show()
  end)
  show()
end

local function defend()
  if busy then return end
  busy = "defend"
  fight:EnemyAtk(function()
    busy = nil
    show()
  end, function(kind, value)
    taken = taken + 1
    K4.Log.I("FightPanel: the enemy hits ({0}, {1})", kind, value)
    show()
  end)
  show()
end

function Init()
  attackButton.onClick:AddListener(attack)
  defendButton.onClick:AddListener(defend)
end

function OnPrepareOpen(json)
  hits, taken, busy = 0, 0, nil
  fight:Init("enemy")
  show()
end

function Update()
  if Input.GetKeyDown(Key.A) then
    attack()
  elseif Input.GetKeyDown(Key.E) then
    defend()
  elseif Input.GetKeyDown(Key.M) then
    K4.UIPanelManager.Instance:Open("MapPanel", "")
  end
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("FightPanel")
end
