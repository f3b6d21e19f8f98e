-- The fight, rolled by the game server: a FightStage shows the player and the enemy; each strike
-- (A, or the Attack button) asks the server for a round, then plays the player's attack and, when
-- the enemy still stands and struck back, the enemy's, with the numbers the server gave. A won or
-- lost fight goes back to the map; F (or the Flee button, or the back key) flees. Opened with
-- '{"enemy": ID}'. Injected: fight, status, attackButton, fleeButton.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Online = require("game.online")
local Texts = require("game.texts")

local showing = false
local enemy, kind = 0, "enemy"
local hp, max_hp, enemy_hp, enemy_max_hp = 0, 0, 0, 0
local busy = false    -- a round is asked for or plays
local ended = false   -- the fight is over; the map comes back when the last animation ends

local function show(line)
  status.text = Texts.Get("fight_status", hp, max_hp, Texts.Get("enemy." .. kind), enemy_hp, enemy_max_hp, line or "")
end

local function back_to_map()
  K4.UIPanelManager.Instance:Close("FightPanel")
  Online.Enter()  -- the map under this panel takes the player and enemies as they are now
end

local function finish(r)
  if r.outcome == "won" then
    K4.Log.I("FightPanel: won against enemy {0}, {1} gold", enemy, r.gold_won)
    show(Texts.Get("fight_won", r.gold_won))
  else
    K4.Log.I("FightPanel: lost against enemy {0}", enemy)
    show(Texts.Get("fight_lost"))
  end
  ended = true
  K4.CoroutineEx.Start(function()
    coroutine.yield(1.5)
    if showing then back_to_map() end
  end)
end

local function play_round(r)
  K4.Log.I("FightPanel: round: dealt {0}, taken {1}, {2}", r.dealt, r.taken, r.outcome)
  local line = Texts.Get("fight_hit", r.dealt) .. (r.critical and Texts.Get("fight_critical") or "")
  fight:PlayerAtk(function()
    enemy_hp = r.enemy_hp
    if r.taken > 0 then
      fight:EnemyAtk(function()
        hp = r.hp
        busy = false
        if r.outcome ~= "going" then finish(r) else show(line .. Texts.Get("fight_hits_back", r.taken)) end
      end, function() end)
    else
      busy = false
      if r.outcome ~= "going" then finish(r) else show(line) end
    end
  end, function() end)
  show(line)
end

local function attack()
  if busy or ended or not showing then return end
  busy = Online.Attack()
  if not busy then show(Texts.Get("fight_not_connected")) end
end

local function flee()
  if ended then return end
  Online.Flee()
  back_to_map()
end

local function on_fight(f)
  if not showing then return end
  if not f.ok then
    K4.Log.W("FightPanel: no fight with enemy {0}: {1}", f.enemy, f.why)
    back_to_map()
    return
  end
  kind, hp, max_hp, enemy_hp, enemy_max_hp = f.kind, f.hp, f.max_hp, f.enemy_hp, f.enemy_max_hp
  K4.Log.I("FightPanel: fighting enemy {0} ({1})", enemy, kind)
  show(Texts.Get("fight_ready"))
end

local function on_attack(r)
  if showing then play_round(r) end
end

local function on_refused(main, sub, why)
  if showing and main == 2 then
    busy = false
    show(why)
  end
end

local function on_state(state)
  -- Back after a lost connection: ask again; the server still has the running fight.
  if showing and state == "online" then Online.StartFight(enemy) end
  if state == "lost" then busy = false end
end

local stop_listening

function Init()
  attackButton.onClick:AddListener(attack)
  fleeButton.onClick:AddListener(flee)
  stop_listening = Online.Listen({ fight = on_fight, attack = on_attack, refused = on_refused, state = on_state })
end

function OnPrepareOpen(json)
  showing, busy, ended = true, false, false
  enemy = tonumber(json:match('"enemy":%s*(%d+)')) or 0
  fight:Init("enemy")
  show("...")
  Online.StartFight(enemy)
end

function OnPrepareClose()
  showing = false
end

function OnDestroy()
  stop_listening()
end

function Update()
  if Input.GetKeyDown(Key.A) then
    attack()
  elseif Input.GetKeyDown(Key.F) then
    flee()
  end
end

function OnBackKeyPressed()
  flee()
end
