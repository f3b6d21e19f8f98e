-- The buttons' reports: the host calls the global table K4Button for every click and long press
-- of a K4Button or a K4Toggle, with the sound id the button names (its audioID). Each known id
-- plays its clip once through the sound player's effects group; other ids are silent. The demo
-- has no help pages, so a help request is only logged.
local K4 = host.K4Engine

local EFFECTS = 2  -- the mixer's groups: 0 Master, 1 Music, 2 Effects
local SOUNDS = {[100] = "Sounds/b_music/click.wav"}

K4Button = {}

local function sound_player()
  local player = host.SoundPlayer.Instance
  if player and player.mixerGroup.Length > EFFECTS then return player end
  return nil  -- no player yet, or no mixer: silent
end

local function play(id)
  local player = sound_player()
  local address = SOUNDS[id]
  if not player or not address then return end
  if player:Has(id) then
    player:PlayOneShot(id, EFFECTS)
    return
  end
  K4.K4AudioClipLoader.Load(address, function(ok, clip)
    if ok then
      player:PlayOneShotWithClip(id, EFFECTS, clip)
    else
      K4.Log.W("buttons: cannot load {0}", address)
    end
  end, K4.K4Loader.E_LoadMode.Sync)
end

function K4Button:OnClick(id) play(id) end
function K4Button:OnLongPressed(id) end
function K4Button:OpenHelpPanel(id) K4.Log.I("buttons: help page {0} asked for", id) end
