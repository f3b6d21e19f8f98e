// The hand-written part of the script API reference: what the host calls in the scripts, and
// when. The generated list of host types follows it on the same page.
#include "api/api_reference.h"

namespace kel::api {

// Holds one section of the script API reference as a single Markdown string, which is text only:
// no code here checks it against the host's behaviour. It is a raw literal with the delimiter md,
// so quotes, backslashes, parentheses and Lua snippets stand in it unescaped, and line breaks and
// table rows reach the page exactly as typed. The first heading follows the opening delimiter
// directly so that the text does not begin with an empty line. A namespace-scope constant is local
// to its source file unless declared extern beforehand, so the include must stay for other files
// to link to it.
const char* const kScriptContractMarkdown = R"md(## What the host calls in the scripts

Scripts are data; the host reaches them only through the names below. A global table stands for
an interface: each operation is the table's function of that name, called with the table as its
first argument (`function AppMain:Update() end` or `function AppMain.Update(self) end`). A table
that lacks a function the host calls fails that call with the error "no such function NAME",
which shows on the error screen and in the log like any script error.

### The entry script and the module loader

- `bundles/Entrance/assets/k4_entrance_entrance.lua.txt` runs once per boot (after each re-entry
  again, in a new interpreter), as the chunk "entrance", in the global environment. From there
  the scripts lead: the starter's adds the main component with
  `host.engine.GameObject("AppMain"):AddComponent(host.AppMain)`.
- `require("a.b")` and `host.K4Engine.LuaManager.Instance:require_ex("a.b")` load
  `LuaScripts/a/b.lua` (packed: `luascript/b_lua/a_b.lua.txt`); modules named `k4_entrance_*` come
  from the entry bundle. Nothing is read from the working directory or the system's Lua paths.
- `global/reload` is required: its global function `require_ex(moduleName)` is what the host
  calls for every `LuaManager.require_ex`. It runs once, at the first `require_ex`; the host keeps
  the function it defines.

### AppMain (module `entrance/AppMain`, interface `ILua_AppMain`)

The main component (`host.AppMain`, added by the entry script) requires `entrance/AppMain` when
it is created and calls the global table `AppMain` it defines:

| Function | When |
|---|---|
| `AppMain:Entrance()` | once, when the main component is created |
| `AppMain:Update()` | every frame, after the panels' back key and the tap effects |
| `AppMain:OnFocus()`, `AppMain:OnLostFocus()` | when the window or terminal gains or loses focus |
| `AppMain:OnApplicationQuit()` | at quit, after the panels are torn down and both servers logged out |

`OnProcessChanged(process)` and `OnDescChanged(id)` (integers) belong to the interface but the
host never calls them.

### Panels (`LuaScripts/panels/NAME.lua`)

A panel is a prefab in `ui/b_panels` whose root has `K4Engine.UIPanel` with `m_LuaPanelName`
NAME. Its first `host.K4Engine.UIPanelManager.Instance:Open(NAME, json)` runs the script
`panels/NAME` in the panel's own environment: a new table whose reads fall through to the
globals, so assignments stay in the panel. In it:

- `self` is the panel's `K4Engine.UIPanel` component;
- every entry of the template's `m_Injections` is a global under its `name`, holding its `value`
  (an object or component of the template);
- the panel's functions are looked up in its own table only, never among the globals.

| Function | When |
|---|---|
| `Init()` | once, after the script has run (required) |
| `OnPrepareOpen(json)` | on every open, with the string given to `Open` |
| `Update()`, `LateUpdate()` | every frame while the panel is open |
| `OnBackKeyPressed()` | the back key (Esc, F2) while the panel is the top one |
| `OnPrepareClose()` | on every close (looked up at each close) |
| `OnDestroy()` | when the panel manager tears the panel down |
| `OnReload()` | under `kel run --dev`, after the panel's script was reloaded into it |

All but `Init` are optional; `Update`, `LateUpdate`, `OnDestroy`, `OnBackKeyPressed` and
`OnPrepareOpen` are fetched once, after `Init`. The initial panel
(`entrance/assets/InitialPanel.prefab`, script `k4_entrance_InitialPanel`) works the same way with
`Init()` (required) and `OnDestroy()` only.

### Buttons and toggles: the global table `K4Button` (`ILua_K4Button`)

| Function | When |
|---|---|
| `K4Button:OnClick(id)` | a click of a button or toggle, with its sound id |
| `K4Button:OnLongPressed(id)` | a long press, with its sound id |
| `K4Button:OpenHelpPanel(id)` | after a click of a button whose help id is above 0, with that id |

The ids are 32-bit integers set on the button's template.

### Purchases: the global table `php` (`ILua_PHP`)

`php:DoRecharge(productId, token, signature, signData)` (strings) runs when the platform's
billing service reports a purchase completed outside a `Pay` call. Without a table `php` the
report is dropped.

### Server messages: the dispatchers

The game-server client (`host.KELGSClient`) calls the global table `KELGC2USProtocolDispather`
(`IKELGC2USDispatcher`); the login-server client (`host.KELLSClient`) calls
`KELGC2LSProtocolDispather` (`IKELLS2GCDispatcher`), with `LS_` in place of `GS_`. Both on the
main thread, in the order the events happened:

| Function | When |
|---|---|
| `ReciveMessage(buf)` | a whole message arrived; `buf` is a `QNBasicProtocolPack.QNProtocolBuf` at position 0 |
| `GS_InitFail()` | the handshake failed |
| `GS_ConnectFail()` | the connection could not be made |
| `GS_LoginSuccess(message)` | the server accepted the login; `message` is its text or nil |
| `GS_LoginFail()` | the server refused the login |
| `GS_DisConnect()` | the connection was lost or closed |

A dispatcher table is looked up again after a re-entry, so a new interpreter's table is used.
)md";

}  // namespace kel::api
