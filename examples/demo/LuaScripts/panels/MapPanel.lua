-- The map screen: a click on a floor cell makes the marker "@" walk there, one cell every few
-- frames, along the path host.AStar finds around the walls. The walls are in the picture's
-- template; ROWS below is the same map for the path finder. "map", "mapButton" and "status" are
-- injected from the template.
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

function Update()
  if not path or next_step >= path.Count then return end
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
