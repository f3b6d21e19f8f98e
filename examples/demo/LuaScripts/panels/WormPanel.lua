-- The demo's model, the worm (models/worm.gltf, baked by kel pack into the bundle "gpuanim/b_models"),
-- playing its clips in the scene under the UI: this panel makes the scene camera and the model
-- from the baked files when it opens and destroys them when it closes. The title behind it is
-- closed meanwhile, since its background would hide the scene. H hops (a Once clip), J wiggles (a
-- Loop clip), P pauses and resumes; Esc (or F2) goes back to the title. Injected: info.
local K4 = host.K4Engine
local E = host.engine
local Input = E.Input
local Key = E.KeyCode
local Sync = K4.K4Loader.E_LoadMode.Sync

local BUNDLE = "gpuanim/b_models/"
local camera, worm

local function load(loader, name)
  local loaded
  loader.Load(BUNDLE .. name, function(ok, asset)
    if ok then loaded = asset end
  end, Sync)
  if not loaded then K4.Log.W("WormPanel: cannot load {0}", BUNDLE .. name) end
  return loaded
end

local function build()
  local eye = E.GameObject("WormCamera")
  eye.transform.localPosition = E.Vector3(4, 0, 0)
  camera = eye:AddComponent("engine.Camera")
  camera.orthographicSize = 4
  local model = E.GameObject("Worm")
  -- The controller reads its files when its object becomes active.
  model:SetActive(false)
  worm = model:AddComponent("K4Engine.GpuAnimation.GpuAnimationController")
  worm.m_GpuAnimation = load(K4.K4TextAssetLoader, "worm.gpuanim.json")
  worm.m_Mesh = load(K4.K4TextAssetLoader, "worm.mesh.json")
  worm.m_TextureRawData = load(K4.K4TextAssetLoader, "worm_matrices.bytes")
  worm.m_Mat = load(K4.K4MaterialLoader, "worm.mat")
  model:SetActive(true)
end

local function tear_down()
  if worm then E.Object.Destroy(worm.gameObject) end
  if camera then E.Object.Destroy(camera.gameObject) end
  worm, camera = nil, nil
end

local function show()
  if not worm then return end
  local state = worm.IsPlaying and "playing" or "paused"
  info.text = string.format("clip %s   frame %d   %s", worm.ClipName, worm.FrameIndex, state)
end

function Init() end

function OnPrepareOpen(json)
  K4.UIPanelManager.Instance:Close("TitlePanel")
  if not worm then build() end
  show()
end

function Update()
  if not worm then return end
  if Input.GetKeyDown(Key.H) then
    worm:Play("hop")
  elseif Input.GetKeyDown(Key.J) then
    worm:Play("wiggle")
  elseif Input.GetKeyDown(Key.P) then
    if worm.IsPlaying then worm:Pause() else worm:Resume() end
  end
  show()
end

function OnPrepareClose()
  tear_down()
end

function OnBackKeyPressed()
  K4.UIPanelManager.Instance:Close("WormPanel")
  K4.UIPanelManager.Instance:Open("TitlePanel", "")
end
