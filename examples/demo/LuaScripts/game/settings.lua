-- The player's sound settings, kept in the stored preferences ("demo.musicVolume",
-- "demo.effectsVolume", each 0 .. 1 in tenths) and given to the sound player: the music is music
-- channel 1, the effects the effect source. The language is the language table's own preference
-- (game.texts).
local Prefs = host.engine.PlayerPrefs

local Settings = {}

local MUSIC_KEY, EFFECTS_KEY = "demo.musicVolume", "demo.effectsVolume"
local DEFAULT_MUSIC, DEFAULT_EFFECTS = 0.8, 1.0
Settings.STEPS = 10

-- A stored volume as a whole number of tenths; anything odd (a hand-edited file) is clamped.
local function tenths(key, default)
  local v = Prefs.GetFloat(key, default)
  if v ~= v then v = default end  -- NaN
  return math.max(0, math.min(Settings.STEPS, math.floor(v * Settings.STEPS + 0.5)))
end

function Settings.MusicSteps() return tenths(MUSIC_KEY, DEFAULT_MUSIC) end
function Settings.EffectsSteps() return tenths(EFFECTS_KEY, DEFAULT_EFFECTS) end
function Settings.MusicVolume() return Settings.MusicSteps() / Settings.STEPS end
function Settings.EffectsVolume() return Settings.EffectsSteps() / Settings.STEPS end

local function sound_player()
  return host.SoundPlayer.Instance
end

-- Gives the stored volumes to the sound player (nothing before it exists).
function Settings.Apply()
  local player = sound_player()
  if not player then return end
  host.K4Engine.Log.I("Settings: music {0}/{2}, effects {1}/{2}", Settings.MusicSteps(), Settings.EffectsSteps(),
                      Settings.STEPS)
  player:SetSoundEffectVolume(Settings.EffectsVolume())
  -- The music's passes fade in to the volume remembered at play: it is the setting from now on.
  player.nowVolume = Settings.MusicVolume()
  if not player.inSetSoundVolumeByTime then player:SetMusicVolume(Settings.MusicVolume()) end
end

local function store(key, steps)
  steps = math.max(0, math.min(Settings.STEPS, steps))
  Prefs.SetFloat(key, steps / Settings.STEPS)
  Prefs.Save()
  Settings.Apply()
  return steps
end

function Settings.SetMusicSteps(steps) return store(MUSIC_KEY, steps) end
function Settings.SetEffectsSteps(steps) return store(EFFECTS_KEY, steps) end

-- A bar of STEPS cells for a volume: "#####-----".
function Settings.Bar(steps)
  return string.rep("#", steps) .. string.rep("-", Settings.STEPS - steps)
end

return Settings
