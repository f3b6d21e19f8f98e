/*
 * Turns a folder path into a small ready-to-run game tree made of text held in memory.
 * write_starter checks the target first, derives the game's name from the path, then walks the
 * list that starter_files builds and writes the entries in order. starter_files touches no disk:
 * it pairs relative paths with the constants below and puts the name into two of the texts. The
 * constants refer to one another by name across JSON, Lua and art, so renaming a panel, child or
 * module means changing each place that mentions it.
 */
#include "starter/starter.h"

#include <filesystem>
#include <fstream>

namespace kel::starter {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEntranceScene = R"kel({
  "roots": [
    {
      "name": "Entrance",
      "components": [
        { "type": "engine.RectTransform" },
        { "type": "engine.Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 100 },
        { "type": "K4Engine.Entrance" }
      ]
    }
  ]
}
)kel";

// The K4Engine.UIRoot fields hold names of entries in "children": "NormalCanvas": "Normal" points
// at the child called Normal, and so on. Rename a child and its field together.
constexpr const char* kUiRoot = R"kel({
  "name": "UIRoot",
  "components": [
    { "type": "engine.RectTransform" },
    { "type": "engine.Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 0 },
    {
      "type": "K4Engine.UIRoot",
      "NormalCanvas": "Normal",
      "ModalCanvas": "Modal",
      "TipsCanvas": "Tips",
      "SystemCanvas": "System",
      "LoadingCanvas": "Loading",
      "UICamera": "UICamera",
      "EventSystem": "EventSystem"
    }
  ],
  "children": [
    { "name": "UICamera", "components": [ { "type": "engine.UICamera", "backgroundColor": "#10131A" } ] },
    { "name": "EventSystem", "components": [ { "type": "engine.EventSystem" } ] },
    { "name": "Normal", "components": [ { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
    { "name": "Modal", "components": [ { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
    { "name": "Tips", "components": [ { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
    { "name": "System", "components": [ { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
    { "name": "Loading", "components": [ { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] }
  ]
}
)kel";

// AddComponent(host.AppMain) is the step that hands control to the table in kAppMain; the script
// keeps nothing else running itself.
constexpr const char* kEntryScript =
    R"kel(-- The entry script: the host runs it once per boot, in the global environment, after the
-- entry bundle has loaded. It brings up the main component, which calls the main table of the
-- module "entrance/AppMain" (LuaScripts/entrance/AppMain.lua) from then on.
local main = host.engine.GameObject("AppMain")
main:AddComponent(host.AppMain)
)kel";

// A replacement wrapper must still return what require returns, since callers take the module's
// value from it.
constexpr const char* kReload =
    R"kel(-- The module loader the host asks for every module (required): a game may add its own
-- bookkeeping around require here.
function require_ex(name)
  return require(name)
end
)kel";

// AppMain is assigned without "local", so it stays reachable as a global after the chunk ends. The
// string "MainPanel" passed to Open matches the prefab's file name, its m_LuaPanelName and the
// panel script's file name.
constexpr const char* kAppMain =
    R"kel(-- The main table: the host calls AppMain:Entrance() once, when the main component starts, then
-- AppMain:Update() every frame, and the focus and quit functions when they happen.
local K4 = host.K4Engine

AppMain = {}

function AppMain:Entrance()
  K4.UIPanelManager.Instance:Open("MainPanel", "")
end

function AppMain:Update() end
function AppMain:OnFocus() end
function AppMain:OnLostFocus() end
function AppMain:OnApplicationQuit() end
)kel";

// The raw string needs its kel delimiter: the text contains quits)" which would end a plain R"(
// literal early. "clicks or 0" gives 0 on the first load, when clicks is nil, and keeps a count
// of, say, 5 across a reload; a bare "clicks = 0" would reset it. OnReload redraws the counter so
// that an edited show() is visible without another click.
constexpr const char* kMainPanelScript =
    R"kel(-- The first panel. Its template (bundles/ui/b_panels/MainPanel.prefab) injects "title",
-- "counter" and "button" as globals of this script's own environment; "self" is the panel.
-- Under kel run --dev, saving this file reloads it into the running game: functions change,
-- the panel's data (clicks) stays, and OnReload runs.
local Input = host.engine.Input
local Key = host.engine.KeyCode

clicks = clicks or 0

local function show()
  counter.text = "Clicks: " .. clicks .. "    (Space or a click on the button; Q quits)"
end

function Init()
  title.text = "Hello from %NAME%"
  button.onClick:AddListener(function()
    clicks = clicks + 1
    show()
  end)
  show()
end

function Update()
  if Input.GetKeyDown(Key.Space) then
    clicks = clicks + 1
    show()
  elseif Input.GetKeyDown(Key.Q) then
    host.engine.Application.Quit()
  end
end

function OnReload()
  show()
end
)kel";

// Each injection ties a script global to a child by name and component type: "counter" is the
// engine.Text on the child "Counter". The value must match a child that carries that component.
// Picture is not injected, as the script never touches it; its xAmount 9 and yAmount 4 equal the
// columns and rows of a frame in kArt.
constexpr const char* kMainPanelPrefab = R"kel({
  "name": "MainPanel",
  "components": [
    { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    { "type": "K4Engine.UIPanelConfig", "panelType": "Normal" },
    {
      "type": "K4Engine.UIPanel",
      "m_LuaPanelName": "MainPanel",
      "m_Injections": [
        { "name": "title", "value": "Title", "component": "engine.Text" },
        { "name": "counter", "value": "Counter", "component": "engine.Text" },
        { "name": "button", "value": "Button", "component": "engine.Button" }
      ]
    }
  ],
  "children": [
    {
      "name": "Title",
      "components": [
        { "type": "engine.RectTransform", "anchoredPosition": [0, 14], "sizeDelta": [60, 2] },
        { "type": "engine.Text", "text": "", "alignment": "MiddleCenter", "color": "#E0A030" }
      ]
    },
    {
      "name": "Picture",
      "components": [
        { "type": "engine.RectTransform", "anchoredPosition": [0, 5], "sizeDelta": [9, 8] },
        { "type": "engine.Text", "text": "", "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow", "raycastTarget": false },
        { "type": "UIASCIIObject", "xAmount": 9, "yAmount": 4, "resName": ["hello"], "loop": true }
      ]
    },
    {
      "name": "Counter",
      "components": [
        { "type": "engine.RectTransform", "anchoredPosition": [0, -4], "sizeDelta": [70, 2] },
        { "type": "engine.Text", "text": "", "alignment": "MiddleCenter", "color": "#C8CEDA" }
      ]
    },
    {
      "name": "Button",
      "components": [
        { "type": "engine.RectTransform", "anchoredPosition": [0, -10], "sizeDelta": [20, 2] },
        { "type": "engine.Image", "color": "#2D6CDF" },
        { "type": "engine.Button" }
      ],
      "children": [
        {
          "name": "Label",
          "components": [
            { "type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "engine.Text", "text": "Click me", "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": false }
          ]
        }
      ]
    }
  ]
}
)kel";

// Both frames are 9 columns by 4 rows, with one colour row per glyph row. They differ only in the
// second glyph row, "o o" against "- -", which makes the face blink.
constexpr const char* kArt =
    R"kel(# An ASCII picture (docs/motion-art.md): kel pack builds it into the motion ascii/b_motions/hello.bytes,
# which the panel's UIASCIIObject plays. "|" rows are the glyphs, ":" rows their colours by letter.
color g 5FD068
color w FFFFFF

clip Idle pivot=0,0
frame delay=400
|  .---.  |
| ( o o ) |
|  \ - /  |
|   '-'   |
:  ggggg  :
: gg w gg :
:  ggggg  :
:   ggg   :
frame delay=400
|  .---.  |
| ( - - ) |
|  \ - /  |
|   '-'   |
:  ggggg  :
: gg w gg :
:  ggggg  :
:   ggg   :
)kel";

// Edits text in place; from must not be empty, because an empty pattern matches at every position
// and the loop would not end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that itself contains the pattern
  // is not expanded again and cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// For the name "demo" the panel title reads "Hello from demo" and m_GameId is "demo"; the other
// texts are the same for every game.
std::vector<StarterFile> starter_files(const std::string& name) {
  std::string panel = kMainPanelScript;
  replace_all(panel, "%NAME%", name);
  const std::string config =
      "{\n  \"m_AssetLoadMode\": \"AssetBundle\",\n  \"m_DefaultLanguage\": \"en_US\",\n"
      "  \"m_GameId\": \"" +
      name + "\",\n  \"m_Version\": \"1.0.0\",\n  \"m_CDNUrl\": \"\"\n}\n";
  // Paths use forward slashes and are relative; write_starter creates their parent folders, so the
  // order of entries is free.
  return {
      {"Scenes/Entrance.scene", kEntranceScene},
      {"Scenes/Empty.scene", "{ \"roots\": [] }\n"},
      {"Resources/GameConfig.json", config},
      {"Resources/UIRoot.prefab", kUiRoot},
      {"bundles/Entrance/assets/k4_entrance_entrance.lua.txt", kEntryScript},
      {"bundles/ui/b_panels/MainPanel.prefab", kMainPanelPrefab},
      {"bundles/ui/b_panels/bundle.json", "{\"dependencies\": []}\n"},
      {"bundles/ui/b_fonts/consola SDF.asset", "{\"name\": \"consola SDF\", \"missingGlyph\": \"?\"}\n"},
      {"LuaScripts/global/reload.lua", kReload},
      {"LuaScripts/entrance/AppMain.lua", kAppMain},
      {"LuaScripts/panels/MainPanel.lua", panel},
      {"art/hello.txt", kArt},
      {".gitignore", ".kel-cache/\n"},
  };
}

// All checks on the target come before the first write, so a refused folder is left untouched.
void write_starter(const std::string& folder) {
  std::error_code ec;
  const fs::path root(folder);
  if (fs::exists(root, ec)) {
    // This test has to precede is_empty, which also accepts a regular file and reports true for
    // one of zero bytes.
    if (!fs::is_directory(root, ec)) throw StarterError("'" + folder + "' exists and is not a folder");
    // is_empty returns false when it fails, so a folder that cannot be read is refused too.
    if (!fs::is_empty(root, ec)) throw StarterError("'" + folder + "' is not empty; give a new or empty folder");
  }
  // Normalising first resolves inner dots: "games/old/../demo" becomes "games/demo" and yields
  // "demo".
  std::string name = root.lexically_normal().filename().string();
  // Paths such as "." or "..", or one ending in a separator, leave no usable last part, so the
  // name falls back to "game".
  if (name.empty() || name == "." || name == "..") name = "game";
  for (const StarterFile& f : starter_files(name)) {
    const fs::path path = root / f.path;
    // The error code is not tested here: if the folder could not be made, opening the file below
    // fails and the stream check throws.
    fs::create_directories(path.parent_path(), ec);
    // Binary mode keeps the newlines as they are in the constants, so the files have the same
    // bytes on every platform.
    std::ofstream out(path, std::ios::binary);
    out << f.text;
    // Files written before a failure stay on disk, so a retry on the same folder stops at the
    // emptiness check until it is cleared.
    if (!out) throw StarterError("cannot write '" + path.string() + "'");
  }
}

}  // namespace kel::starter
