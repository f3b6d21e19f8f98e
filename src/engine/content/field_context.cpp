/*
 * Gives messages about field data their location, and resolves or remaps references between
 * objects. While a file is read, each reference path is queued with a snapshot of the location;
 * resolve_references looks the paths up once the tree exists, so a failure is still reported where
 * the path was read.
 */
#include "engine/content/field_context.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/base/json.h"
#include "engine/base/logger.h"

namespace engine {

std::string FieldLocation::field_path() const {
  std::string out;
  for (const auto& s : fields_) {
    // An index takes no dot: "m_List", "[2]", "name" give "m_List[2].name".
    if (!out.empty() && !s.empty() && s.front() != '[') out += '.';
    out += s;
  }
  return out;
}

std::string FieldLocation::location() const {
  std::string parts;
  auto add = [&](const char* what, const std::string& value) {
    if (value.empty()) return;
    if (!parts.empty()) parts += ", ";
    parts += std::string(what) + " '" + value + "'";
  };
  add("object", object_);
  add("component", component_);
  add("field", field_path());
  if (parts.empty()) return source_;
  return source_.empty() ? parts : source_ + ": " + parts;
}

// The whole path returns as one segment, so restoring inside nested FieldScopes would leave them
// too few segments to pop.
void FieldLocation::restore(const Snapshot& s) {
  object_ = s.object;
  component_ = s.component;
  fields_.clear();
  if (!s.field.empty()) fields_.push_back(s.field);
}

void ReadContext::error(std::string_view message) {
  ++errors_;
  log().error(location() + ": " + std::string(message));
}

void ReadContext::warning(std::string_view message) {
  ++warnings_;
  log().warning(location() + ": " + std::string(message));
}

void ReadContext::defer_reference(std::string path, std::function<void(ReadContext&, GameObject&)> then) {
  deferred_.push_back({snapshot(), std::move(path), std::move(then)});
}

void ReadContext::resolve_references() {
  // Emptying the queue first lets a callback defer again without disturbing this loop; its entry
  // waits for the next call. The callbacks of reference fields write through a captured reference,
  // so those fields must not have moved since the read.
  auto pending = std::move(deferred_);
  deferred_.clear();
  const Snapshot here = snapshot();
  for (auto& d : pending) {
    restore(d.at);
    GameObject* found = find_object ? find_object(d.path) : nullptr;
    if (!found) {
      error("no object at the path '" + d.path + "' in this file");
      continue;
    }
    d.then(*this, *found);
  }
  restore(here);
}

void WriteContext::warning(std::string_view message) { log().warning(location() + ": " + std::string(message)); }

Object* CopyContext::map(Object* original) const {
  if (!original) return nullptr;
  auto it = copies.find(original);
  return it == copies.end() ? original : it->second;
}

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  // The returned buffer is malloc'd and must be freed; on failure it is null and the mangled name
  // is used.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::string describe_json_kind(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

std::string json_excerpt(const Json& value, size_t limit) {
  std::string text = value.dump();
  // The limit counts bytes without the dots, so the result may be limit + 3 long.
  if (text.size() > limit) text = text.substr(0, limit) + "...";
  return text;
}

}  // namespace engine
