// kel api: the reference as plain text, one line per member.
#include "api/api_reference.h"

namespace kel::api {

namespace {

const char* type_label(bridge::ApiType::Kind kind) {
  switch (kind) {
    case bridge::ApiType::Kind::Class: return "class";
    case bridge::ApiType::Kind::Statics: return "statics";
    case bridge::ApiType::Kind::Enum: return "enumeration";
    case bridge::ApiType::Kind::Alias: return "alias";
  }
  return "type";
}

}  // namespace

std::string RenderText(const bridge::ApiCatalog& catalog) {
  std::string out;
  std::string module;
  for (const auto& t : catalog.types()) {
    // Compares with the previous type's module only, so the types of one module must be adjacent
    // in the catalogue or its heading is printed again. Types at the start with an empty module
    // get no heading.
    if (t->module != module) {
      module = t->module;
      out += "== " + module + " ==\n\n";
    }
    out += "host." + t->name + " (" + type_label(t->kind) + ")";
    if (t->base) out += " : host." + t->base->name;
    if (!t->alias_of.empty()) out += " = host." + t->alias_of;
    out += "\n    " + t->doc + "\n";
    for (const auto& m : t->members) {
      out += "  " + std::string(kind_label(m.kind)) + "  " + member_signature(*t, m);
      // Only these two kinds are marked. A field or constant that is not writable prints without
      // the note here, while RenderLuaLS adds it for those kinds too.
      if ((m.kind == bridge::ApiMember::Kind::Property || m.kind == bridge::ApiMember::Kind::StaticProperty) &&
          !m.writable)
        out += "  (read-only)";
      out += "\n      " + m.doc + "\n";
    }
    for (const auto& [name, value] : t->values) out += "  " + name + " = " + std::to_string(value) + "\n";
    out += "\n";
  }
  return out;
}

}  // namespace kel::api
