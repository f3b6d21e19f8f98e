-- Draws the 200 x 60 grid the way a LÖVE game would: cell backgrounds from one sprite batch, the
-- glyphs as one coloured text per row, in the font the host draws cells with. Every frame 5% of
-- the cells (600) change glyph and colour. Prints the milliseconds per frame (the mean of 300
-- frames after 30 to warm up, the buffer swap included) and quits.
io.stdout:setvbuf("no")
local COLS, ROWS, CW, CH = 200, 60, 10, 20
local glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#@%&*+=-"
local cells = {}
local font, batch, texts
local frames, start = 0, nil
local WARM, MEASURED = 30, 300

local function colour(i) return {((i * 37) % 256) / 255, ((i * 91) % 256) / 255, ((i * 53) % 256) / 255, 1} end

local function set_cell(x, y, seed)
  local k = (seed % #glyphs) + 1
  cells[y * COLS + x + 1] = {ch = glyphs:sub(k, k), fg = colour(seed), bg = colour(seed * 7 + 3)}
end

local function row_text(y)
  local t = {}
  for x = 0, COLS - 1 do
    local c = cells[y * COLS + x + 1]
    t[#t + 1] = c.fg
    t[#t + 1] = c.ch
  end
  return t
end

function love.load()
  -- LÖVE reads files from its own folders only: the system font comes in as bytes.
  local f = assert(io.open("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "rb"))
  font = love.graphics.newFont(love.filesystem.newFileData(f:read("a"), "DejaVuSansMono.ttf"), 16)
  f:close()
  local white = love.image.newImageData(1, 1)
  white:setPixel(0, 0, 1, 1, 1, 1)
  local image = love.graphics.newImage(white)
  batch = love.graphics.newSpriteBatch(image, COLS * ROWS, "stream")
  texts = {}
  for y = 0, ROWS - 1 do
    for x = 0, COLS - 1 do set_cell(x, y, x * 31 + y * 17) end
  end
  for y = 0, ROWS - 1 do texts[y] = love.graphics.newText(font, row_text(y)) end
end

function love.update()
  local changed = {}
  for i = 1, COLS * ROWS / 20 do
    local x, y = love.math.random(0, COLS - 1), love.math.random(0, ROWS - 1)
    set_cell(x, y, love.math.random(0, 100000))
    changed[y] = true
  end
  for y in pairs(changed) do texts[y]:set(row_text(y)) end
end

function love.draw()
  batch:clear()
  for y = 0, ROWS - 1 do
    for x = 0, COLS - 1 do
      local c = cells[y * COLS + x + 1]
      batch:setColor(c.bg)
      batch:add(x * CW, y * CH, 0, CW, CH)
    end
  end
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.draw(batch)
  for y = 0, ROWS - 1 do love.graphics.draw(texts[y], 0, y * CH) end
  frames = frames + 1
  if frames == WARM then start = love.timer.getTime() end
  if frames == WARM + MEASURED then
    print(string.format("love_ms_per_frame=%.3f (%s)", (love.timer.getTime() - start) * 1000 / MEASURED,
                        select(4, love.graphics.getRendererInfo())))
    love.event.quit()
  end
end
