-- The map screen, played on the game server: the map is the scene ascii/b_scenes/1 (walls for
-- host.AStar, enemy cells); a click on a cell of the map (its ASCIICellClick reports the cell
-- pressed) walks the marker "@" there along the path the finder gives, one step at a time, each
-- step sent to the server and taken only when it agrees. Walking next to an enemy starts a fight.
-- S opens the shop, O the settings, Esc goes back to the title.
-- Injected from the template: "map", "mapCells", "status". With kel run --debug-lines the rest of
-- the walk is drawn as debug lines, with a triangle at its end.
local K4 = host.K4Engine
local Vector2 = host.engine.Vector2
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Online = require("game.online")
local Texts = require("game.texts")

local STEP_FRAMES = 3
local ENEMY_MARKERS = { "map_enemy_1", "map_enemy_2", "map_enemy_3" }

local finder = host.AStar()
local scene = nil
local showing = false
local x, y = 0, 0
local path, next_step, wait, awaiting = nil, 0, 0, false
local player = { hp = 0, max_hp = 0, gold = 0 }

-- The status line: the player, then a text of the language table (kept, so a language switch
-- shows it again in the new language).
local shown = { "map_entering" }
local function show_status(key, ...)
  shown = table.pack(key, ...)
  status.text = Texts.Get("map_status", player.hp, player.max_hp, player.gold,
                          Texts.Get(table.unpack(shown, 1, shown.n)))
end

local function place()
  map:SetX("map_marker", x)
  map:SetY("map_marker", y)
end

local function show_enemies(enemies)
  for _, name in ipairs(ENEMY_MARKERS) do map:UnLoad(name) end
  for _, e in ipairs(enemies) do
    local name = ENEMY_MARKERS[e.id]
    if name then
      map:Load(name)
      map:SetX(name, e.x)
      map:SetY(name, e.y)
    end
  end
end

-- Keys and clicks are the map's only while no panel is in front of it.
local function covered()
  local panels = K4.UIPanelManager.Instance
  return panels:IsOpen("FightPanel") or panels:IsOpen("ShopPanel") or panels:IsOpen("ReconnectPanel") or
         panels:IsOpen("SettingsPanel")
end

local function walk_to(column, row)
  if Online.state ~= "online" then return end
  finder:FindingPath(Vector2(x, y), Vector2(column, row))
  path, next_step, wait = finder:GetPath(), 0, STEP_FRAMES
  if path.Count == 0 then
    show_status("map_no_way", column, row)
    path = nil
  else
    K4.Log.I("MapPanel: walking to {0},{1}: {2} steps", column, row, path.Count)
    show_status("map_walking", column, row, path.Count)
  end
end

local function on_cell_click(cell)
  if covered() then return end
  walk_to(math.floor(cell.x), math.floor(cell.y))
end

local function on_world(w)
  K4.Log.I("MapPanel: the world: the player at {0},{1}, {2} enemies", w.x, w.y, #w.enemies)
  player = w
  x, y = w.x, w.y
  place()
  show_enemies(w.enemies)
  if not showing then return end
  if w.fight_enemy ~= 0 and not K4.UIPanelManager.Instance:IsOpen("FightPanel") then
    -- Back in after a lost connection, mid-fight: the fight goes on.
    K4.UIPanelManager.Instance:Open("FightPanel", '{"enemy":' .. w.fight_enemy .. '}')
  else
    show_status("map_ready")
  end
end

local function on_moved(ok, nx, ny)
  awaiting = false
  x, y = nx, ny
  place()
  if not ok then path = nil end
  if path and next_step == path.Count then
    K4.Log.I("MapPanel: arrived at {0},{1}", x, y)
    show_status("map_arrived", x, y)
    path = nil
  end
end

local function on_enemy_near(id, kind)
  path = nil
  if not showing then return end
  K4.Log.I("MapPanel: met enemy {0} ({1})", id, kind)
  K4.UIPanelManager.Instance:Open("FightPanel", '{"enemy":' .. id .. '}')
end

local function on_state(state)
  if state == "online" then Online.Enter() end
end

local stop_listening, stop_texts

function Init()
  scene = host.ASCIIScene.LoadSync(1)
  finder:Init(scene.obstacle, scene.yAmount, scene.xAmount)
  mapCells.onCellClick:AddListener(on_cell_click)
  stop_listening = Online.Listen({ world = on_world, moved = on_moved, enemy_near = on_enemy_near, state = on_state })
  stop_texts = Texts.Listen(function() show_status(table.unpack(shown, 1, shown.n)) end)
end

function OnPrepareOpen(json)
  showing = true
  path, awaiting = nil, false
  show_status("map_entering")
  Online.Enter()
end

function OnPrepareClose()
  showing = false
end

function OnDestroy()
  stop_listening()
  stop_texts()
end

-- The centre of a map cell in UI world units (where debug lines are drawn).
local function cell_centre(column, row)
  local _, upper_left = map.tmp.rectTransform:GetWorldCorners()
  return host.engine.Vector3(math.floor(upper_left.x + 0.5) + column + 0.5, upper_left.y - 2 * row - 1, 0)
end

local LINE = host.engine.Color(1, 0.8, 0.3, 1)

local function draw_rest_of_walk()
  local from = cell_centre(x, y)
  for i = next_step, path.Count - 1 do
    local to = cell_centre(path[i].x, path[i].y)
    host.engine.Debug.DrawLine(from, to, LINE)
    from = to
  end
  local e = path[path.Count - 1]
  local c = cell_centre(e.x, e.y)
  host.DebugDrawHelper.DrawTriangle(host.engine.Vector3(c.x - 1, c.y - 1, 0), host.engine.Vector3(c.x + 1, c.y - 1, 0),
                                    host.engine.Vector3(c.x, c.y + 1, 0), LINE)
end

function Update()
  if not covered() and Input.GetKeyDown(Key.S) then
    K4.UIPanelManager.Instance:Open("ShopPanel", "")
    return
  end
  if not covered() and Input.GetKeyDown(Key.O) then
    K4.UIPanelManager.Instance:Open("SettingsPanel", '{"from":"map"}')
    return
  end
  if not path or next_step >= path.Count then return end
  draw_rest_of_walk()
  if awaiting then return end
  wait = wait - 1
  if wait > 0 then return end
  wait = STEP_FRAMES
  local node = path[next_step]
  next_step = next_step + 1
  awaiting = Online.Move(node.x, node.y)
  if not awaiting then path = nil end
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("MapPanel")
end
