-- The map screen: a click on a floor cell makes the marker "@" walk there, one cell every few
-- frames, along the path host.AStar finds around the walls. The walls are in the picture's
-- template; ROWS below is the same map for the path finder. "map", "mapButton" and "status" are
-- injected from the template. With kel run --debug-lines the rest of the walk is drawn as debug
-- lines, with a triangle at its end.
local K4 = host.K4Engine
local Vector2 = host.engine.Vector2

local ROWS = {
  "........#..........#....",
  "..###...#....####..#....",
  "....#...#.......#..#....",
  "....#.......#...#.......",
  "....#####...#...#####...",
  "............#...........",
  "..######....#.....####..",
  "............#...........",
}
local COLUMNS, ROW_COUNT = #ROWS[1], #ROWS
local STEP_FRAMES = 3

local finder = host.AStar()
local x, y = 0, 0
local path, next_step, wait = nil, 0, 0

-- The finder's map: one string of bytes per column, byte 1 a wall.
local function map_data()
  local columns = {}
  for c = 1, COLUMNS do
    local bytes = {}
    for r = 1, ROW_COUNT do bytes[r] = ROWS[r]:sub(c, c) == "#" and "\1" or "\0" end
    columns[c] = table.concat(bytes)
  end
  return columns
end

local function place()
  map:SetX("map_marker", x)
  map:SetY("map_marker", y)
end

local function walk_to(column, row)
  finder:FindingPath(Vector2(x, y), Vector2(column, row))
  path, next_step, wait = finder:GetPath(), 0, STEP_FRAMES
  if path.Count == 0 then
    status.text = "No way to " .. column .. "," .. row
  else
    status.text = "Walking to " .. column .. "," .. row .. ": " .. path.Count .. " steps"
  end
end

local function on_click()
  local p = host.engine.Input.mousePosition
  local inside, column, row = map:ScreenPointToCell(Vector2(p.x, p.y))
  if inside then walk_to(column, row) end
end

function Init()
  finder:Init(map_data(), ROW_COUNT, COLUMNS)
  mapButton.onClick:AddListener(on_click)
end

function OnPrepareOpen(json)
  x, y, path = 0, 0, nil
  place()
  status.text = "Click a cell of the map"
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
  if not path or next_step >= path.Count then return end
  draw_rest_of_walk()
  wait = wait - 1
  if wait > 0 then return end
  wait = STEP_FRAMES
  local node = path[next_step]
  next_step = next_step + 1
  x, y = node.x, node.y
  place()
  if next_step == path.Count then status.text = "Arrived at " .. x .. "," .. y end
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("MapPanel")
end
