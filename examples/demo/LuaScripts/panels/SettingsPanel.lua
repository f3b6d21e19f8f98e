-- The settings, in front of the title or the map (O there): the language (from the language
-- table, kept in its own preference) and the music and effects volumes (kept in the stored
-- preferences by game.settings). Up/Down choose a row, Left/Right change it (Enter or L switches
-- the language), the buttons do the same with a click; the back key leaves. Injected: the row
-- labels languageLabel, musicLabel, effectsLabel; languageButton with its languageText; musicDown,
-- musicUp, effectsDown, effectsUp and the bars musicBar, effectsBar.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Texts = require("game.texts")
local Settings = require("game.settings")

local ROWS = { "language", "music", "effects" }
local row = 1

local function show()
  local labels = { languageLabel, musicLabel, effectsLabel }
  local keys = { "settings_language", "settings_music", "settings_effects" }
  for i, l in ipairs(labels) do
    l.text = (i == row and "> " or "  ") .. Texts.Get(keys[i])
  end
  languageText.text = Texts.CurrentName()
  musicBar.text = Settings.Bar(Settings.MusicSteps())
  effectsBar.text = Settings.Bar(Settings.EffectsSteps())
end

local function switch_language()
  Texts.Switch(Texts.Next())
  show()
end

local function music(by)
  local steps = Settings.SetMusicSteps(Settings.MusicSteps() + by)
  K4.Log.I("SettingsPanel: music volume {0}/{1}", steps, Settings.STEPS)
  show()
end

local function effects(by)
  local steps = Settings.SetEffectsSteps(Settings.EffectsSteps() + by)
  K4.Log.I("SettingsPanel: effects volume {0}/{1}", steps, Settings.STEPS)
  show()
end

local function change(by)
  local what = ROWS[row]
  if what == "language" then
    switch_language()
  elseif what == "music" then
    music(by)
  else
    effects(by)
  end
end

function Init()
  languageButton.onClick:AddListener(switch_language)
  musicDown.onClick:AddListener(function() music(-1) end)
  musicUp.onClick:AddListener(function() music(1) end)
  effectsDown.onClick:AddListener(function() effects(-1) end)
  effectsUp.onClick:AddListener(function() effects(1) end)
end

function OnPrepareOpen(json)
  row = 1
  show()
end

-- Each key on its own: keys that arrive together (a terminal hands over what came between two
-- frames) all count, in this order.
function Update()
  if Input.GetKeyDown(Key.UpArrow) then
    row = (row - 2) % #ROWS + 1
    show()
  end
  if Input.GetKeyDown(Key.DownArrow) then
    row = row % #ROWS + 1
    show()
  end
  if Input.GetKeyDown(Key.LeftArrow) then change(-1) end
  if Input.GetKeyDown(Key.RightArrow) then change(1) end
  if Input.GetKeyDown(Key.L) or (ROWS[row] == "language" and Input.GetKeyDown(Key.Return)) then switch_language() end
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("SettingsPanel")
end
