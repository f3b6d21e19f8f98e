-- The title screen and its tune (injected: aboutButton, footer). Enter opens the login, which leads to the
-- map once the servers let the player in; O the settings, A (or a click) the about, W the widgets; R restarts; Q quits.
local K4 = host.K4Engine
local Input = host.engine.Input
local Key = host.engine.KeyCode
local Texts = require("game.texts")
local Settings = require("game.settings")
local first_frame = true

local function open_about()
  K4.UIPanelManager.Instance:Open("AboutPanel", '{"from":"title"}')
end
local stop_texts
function Init()
  aboutButton.onClick:AddListener(open_about)
  -- a K4Button: its click sound comes through the table K4Button (global/buttons)
  footer.text = Texts.Get("title_footer")
  stop_texts = Texts.Listen(function() footer.text = Texts.Get("title_footer") end)
end
function OnPrepareOpen(json) footer.text = Texts.Get("title_footer") end
function OnDestroy() stop_texts() end

-- The panels that open in front of the title; while one is open, its keys are its own.
local IN_FRONT = { "LoginPanel", "AboutPanel", "MapPanel", "FightPanel", "ShopPanel", "WidgetsPanel",
                   "ReconnectPanel", "SettingsPanel" }

local function covered()
  local panels = K4.UIPanelManager.Instance
  for _, name in ipairs(IN_FRONT) do
    if panels:IsOpen(name) then return true end
  end
  return false
end

function Update()
  start_music()
  if covered() or typing() then return end
  if Input.GetKeyDown(Key.Return) or Input.GetKeyDown(Key.Space) then
    K4Button:OnClick(100)  -- the key sounds as the buttons do (their audioID)
    K4.UIPanelManager.Instance:Open("LoginPanel", "")
  elseif Input.GetKeyDown(Key.A) then
    K4Button:OnClick(100)
    open_about()
  elseif Input.GetKeyDown(Key.O) then
    K4Button:OnClick(100)
    K4.UIPanelManager.Instance:Open("SettingsPanel", '{"from":"title"}')
  elseif Input.GetKeyDown(Key.W) then
    K4.UIPanelManager.Instance:Open("WidgetsPanel", "")
  elseif Input.GetKeyDown(Key.G) then K4.UIPanelManager.Instance:Open("WormPanel", "")  -- the skinned worm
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
  footer.text = Texts.Get("title_press_q")
end

-- Sound, through the sound player (made by the main component when it starts, after this panel
-- opened) and the groups of the mixer "Sounds/b_music/AudioMixer.mixer": 1 Music, 2 Effects.
local MUSIC, EFFECTS = 1, 2
local TITLE_ID = 1
local music_started = false

-- Without the mixer's groups every play call fails; the demo then stays silent.
local function sound_player()
  local player = host.SoundPlayer.Instance
  if player and player.mixerGroup.Length > EFFECTS then return player end
  return nil
end

local function load_clip(address)
  local loaded
  K4.K4AudioClipLoader.Load(address, function(ok, clip)
    if ok then loaded = clip end
  end, K4.K4Loader.E_LoadMode.Sync)
  if not loaded then K4.Log.W("TitlePanel: cannot load {0}", address) end
  return loaded
end

-- The tune starts in the first frame that has a sound player, faded in from silence over two
-- seconds to the player's music volume; after a restart the tune already playing goes on.
function start_music()
  local player = sound_player()
  if music_started or not player then return end
  music_started = true
  Settings.Apply()
  local tune = load_clip("Sounds/b_music/title.ogg")
  if not tune then return end
  if player.audioMusicSource.isPlaying and player:GetLastBackgroundMusicID() == TITLE_ID then return end
  player:PlayBackgroundMusicWithClip(TITLE_ID, MUSIC, tune)
  player:SetSoundVolumeByTime(0, Settings.MusicVolume(), 2)
end

-- A text entry in front has the keys: letters typed there are no commands.
function typing()
  local events = host.engine.EventSystem.current
  return events ~= nil and events.currentSelectedGameObject ~= nil
end
