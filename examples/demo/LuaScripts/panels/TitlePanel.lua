-- The title screen, with its tune. Enter (or a click) opens the about panel; F the fight, M the map, S the shop;
-- R restarts through the entry scene; Q quits (no key while a text entry has the keys). Injected: aboutButton, footer.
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
  aboutButton.onClick:AddListener(play_click)
  footer.text = FOOTER
end

function OnPrepareOpen(json)
  footer.text = FOOTER
end
function Update()
  start_music()
  if typing() then return end
  if Input.GetKeyDown(Key.Return) or Input.GetKeyDown(Key.Space) then
    play_click()
    open_about()
  elseif Input.GetKeyDown(Key.F) then
    K4.UIPanelManager.Instance:Open("FightPanel", "")
  elseif Input.GetKeyDown(Key.M) then
    K4.UIPanelManager.Instance:Open("MapPanel", "")
  elseif Input.GetKeyDown(Key.S) then
    K4.UIPanelManager.Instance:Open("ShopPanel", "")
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

-- Sound, through the sound player (made by the main component when it starts, after this panel
-- opened) and the groups of the mixer "Sounds/b_music/AudioMixer.mixer": 1 Music, 2 Effects.
local MUSIC, EFFECTS = 1, 2
local TITLE_ID, CLICK_ID = 1, 100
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
-- seconds; after a restart the tune already playing goes on.
function start_music()
  local player = sound_player()
  if music_started or not player then return end
  music_started = true
  local tune = load_clip("Sounds/b_music/title.ogg")
  if not tune then return end
  if player.audioMusicSource.isPlaying and player:GetLastBackgroundMusicID() == TITLE_ID then return end
  player:PlayBackgroundMusicWithClip(TITLE_ID, MUSIC, tune)
  player:SetSoundVolumeByTime(0, 0.8, 2)
end

function play_click()
  local player = sound_player()
  if not player then return end
  if player:Has(CLICK_ID) then
    player:PlayOneShot(CLICK_ID, EFFECTS)
  else
    local sound = load_clip("Sounds/b_music/click.wav")
    if sound then player:PlayOneShotWithClip(CLICK_ID, EFFECTS, sound) end
  end
end

-- A text entry in front has the keys: letters typed there are no commands.
function typing()
  local events = host.engine.EventSystem.current
  return events ~= nil and events.currentSelectedGameObject ~= nil
end
