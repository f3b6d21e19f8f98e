/*
 * Turns prefab and scene text into a PrefabData tree without creating any objects. parse_prefab
 * and parse_scene check the top level, where a wrong shape is logged and gives nullptr, then call
 * parse_node, which recurses through the children. Below the top, a bad part is reported and
 * skipped or left at its default, so the rest survives. One ReadContext serves the whole tree, and
 * its object path has to be moved along as the recursion goes down and comes back.
 */
#include "engine/content/prefab.h"

#include "engine/base/logger.h"

namespace engine {

std::string child_path(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

namespace {

// Reads one node; problems are reported and the node keeps what could be read.
PrefabNode parse_node(const Json& j, const std::string& parent_path, ReadContext& ctx) {
  PrefabNode node;
  // Read ahead of the other keys because messages about them carry the path built from this name.
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string()) {
      node.name = it->get<std::string>();
    } else {
      // node.name still holds its default here, so under "Canvas" the message is filed at
      // "Canvas/GameObject".
      ctx.set_object(child_path(parent_path, node.name));
      ctx.error("\"name\" must be a string, " + describe_json_kind(*it) + " found; the object is named '" + node.name +
                "'");
    }
  }
  const std::string path = child_path(parent_path, node.name);
  ctx.set_object(path);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "name") continue;
    if (key == "active") {
      if (value.is_boolean()) {
        node.active = value.get<bool>();
      } else {
        ctx.error("\"active\" must be true or false, " + describe_json_kind(value) + " found; the object stays active");
      }
    } else if (key == "components") {
      if (!value.is_array()) {
        ctx.error("\"components\" must be an array, " + describe_json_kind(value) + " found");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        const Json& c = value[i];
        auto type = c.is_object() ? c.find("type") : c.end();
        // The tests run left to right, so type is dereferenced only once it is known to point at a
        // member.
        if (!c.is_object() || type == c.end() || !type->is_string()) {
          ctx.error("component " + std::to_string(i) + " must be an object with a \"type\" string; it is skipped");
          continue;
        }
        // Keeps the whole object, its other fields unchecked. Skipped entries leave no gap: if
        // component 1 of three is bad, the list holds components 0 and 2 side by side.
        node.components.push_back({type->get<std::string>(), c});
      }
    } else if (key == "children") {
      if (!value.is_array()) {
        ctx.error("\"children\" must be an array, " + describe_json_kind(value) + " found");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_object()) {
          // An earlier child's parse_node left the context at that child's path; this message
          // belongs to the parent.
          ctx.set_object(path);
          ctx.error("child " + std::to_string(i) + " must be an object, " + describe_json_kind(value[i]) +
                    " found; it is skipped");
          continue;
        }
        node.children.push_back(parse_node(value[i], path, ctx));
      }
      // Moves the context back from the last child, for the keys that follow "children".
      ctx.set_object(path);
    } else {
      ctx.warning("unknown key \"" + key + "\" (an object has name, active, components and children)");
    }
  }
  return node;
}

std::optional<Json> parse_json(std::string_view text, const std::string& source) {
  std::string error;
  auto json = parse_json_bounded(text, &error);
  if (!json) log().error(source + ": " + error);
  return json;
}

}  // namespace

std::shared_ptr<const PrefabData> parse_prefab(std::string_view text, std::string source) {
  auto json = parse_json(text, source);
  if (!json) return nullptr;
  if (!json->is_object()) {
    log().error(source + ": a prefab must be a JSON object (name, active, components, children), " +
                describe_json_kind(*json) + " found");
    return nullptr;
  }
  auto data = std::make_shared<PrefabData>();
  data->source = std::move(source);
  // Built from data->source because the parameter has just been moved from.
  ReadContext ctx(data->source);
  data->roots.push_back(parse_node(*json, "", ctx));
  return data;
}

std::shared_ptr<const PrefabData> parse_scene(std::string_view text, std::string source) {
  auto json = parse_json(text, source);
  if (!json) return nullptr;
  auto roots = json->is_object() ? json->find("roots") : json->end();
  // An empty array passes and gives a scene without roots.
  if (!json->is_object() || roots == json->end() || !roots->is_array()) {
    log().error(source + ": a scene must be a JSON object with a \"roots\" array of objects");
    return nullptr;
  }
  auto data = std::make_shared<PrefabData>();
  data->source = std::move(source);
  data->is_scene = true;
  ReadContext ctx(data->source);
  for (auto it = json->begin(); it != json->end(); ++it) {
    if (it.key() != "roots") ctx.warning("unknown key \"" + it.key() + "\" (a scene has roots)");
  }
  for (size_t i = 0; i < roots->size(); ++i) {
    const Json& r = (*roots)[i];
    if (!r.is_object()) {
      // Clears the path left by the previous root, since a skipped entry has no name of its own.
      ctx.set_object({});
      ctx.error("root " + std::to_string(i) + " must be an object, " + describe_json_kind(r) + " found; it is skipped");
      continue;
    }
    // The empty parent makes paths in a scene start with the root's own name.
    data->roots.push_back(parse_node(r, "", ctx));
  }
  return data;
}

}  // namespace engine
