// The script API reference, generated from the binding registry: every bindings module is bound
// into a fresh interpreter with a catalogue attached, and the catalogue is written as plain text
// (kel api), Markdown (docs/script-api.md) or a LuaLS definition file (kel.d.lua).
#pragma once

#include <string>
#include <vector>

#include "script/bridge/api_catalog.h"

namespace kel::api {

struct Reference {
  bridge::ApiCatalog catalog;
  std::vector<std::string> unrecorded;  // names under `host` that no declaration recorded
};

// Binds every host bindings module into a new interpreter and records what they declare.
Reference CollectReference();

std::string RenderText(const bridge::ApiCatalog& catalog);
std::string RenderMarkdown(const bridge::ApiCatalog& catalog);
std::string RenderLuaLS(const bridge::ApiCatalog& catalog);

// The hand-written part of the reference: what the host calls in the scripts.
extern const char* const kScriptContractMarkdown;

// Shared by the renderers.
std::string param_list(const bridge::ApiMember& m, bool host_prefix);
std::string result_list(const bridge::ApiMember& m, bool host_prefix);
// "gameObject" for engine.GameObject: how examples name an instance.
std::string instance_name(const std::string& type_name);
const char* kind_label(bridge::ApiMember::Kind kind);
// How a script writes the member: "gameObject:SetActive(active: boolean)",
// "host.engine.Time.time: number", "host.engine.Vector2(x: number?, y: number?) -> engine.Vector2".
std::string member_signature(const bridge::ApiType& type, const bridge::ApiMember& m);

}  // namespace kel::api
