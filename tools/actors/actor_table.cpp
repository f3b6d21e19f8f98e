/*
 * Converts actor tables between JSON text and FlatBuffers bytes, in both directions.
 * BuildActorTable parses the text, orders the actors by ID in a map and has BuildActor write them
 * one after another into a shared builder. The Read helpers check types and ranges and are given
 * the JSON path of their value; a bad value ends the build through Fail, whose PathError becomes
 * the error text of the result. ShowActorTable goes the other way: it tries the bytes as a plain
 * buffer, then as a size-prefixed one, and rebuilds the JSON field by field.
 */
#include "actors/actor_table.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "stage/actor_config.h"

namespace kel::actors {

namespace {

namespace cfg = KELGame::Config;
using json = nlohmann::ordered_json;

// A failure at a JSON path.
struct PathError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets ReadInt end in a Fail call without a return value.
[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw PathError(path + ": " + message); }

// Integers are tested first because is_number is true for them as well. The other type names get
// their article from the first letter: "an array", "an object", but "a string".
std::string KindOf(const json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  const std::string name = v.type_name();
  return (name[0] == 'a' || name[0] == 'o' ? "an " : "a ") + name;
}

// A number written with a fraction, even 3.0, is not an integer here and is refused. Unsigned
// values are compared as uint64_t, so a huge one can't wrap to a negative number and pass:
// 2147483647 is accepted, 2147483648 is not.
int32_t ReadInt(const json& v, const std::string& path) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                               : (v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)) {
      return static_cast<int32_t>(v.get<int64_t>());
    }
    Fail(path, "the integer " + v.dump() + " does not fit in 32 bits");
  }
  Fail(path, "expected a 32-bit integer, got " + KindOf(v));
}

float ReadFloat(const json& v, const std::string& path) {
  if (!v.is_number()) Fail(path, "expected a number, got " + KindOf(v));
  const double d = v.get<double>();
  // A finite value such as 1e39 has no place in a float and is refused before the cast. Values in
  // range are rounded by the cast, so 0.1 becomes the nearest float.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
    Fail(path, "the number " + v.dump() + " is too large for a 32-bit float");
  }
  return static_cast<float>(d);
}

// Returns the same element it was given, so the reference lasts only as long as the parsed
// document.
const json& ReadArray(const json& v, const std::string& path) {
  if (!v.is_array()) Fail(path, "expected an array, got " + KindOf(v));
  return v;
}

cfg::Vec3 ReadVec3(const json& v, const std::string& path) {
  if (!v.is_array() || v.size() != 3) Fail(path, "expected an array of three numbers [X, Y, Z], got " + v.dump());
  return cfg::Vec3(ReadFloat(v[0], path + "[0]"), ReadFloat(v[1], path + "[1]"), ReadFloat(v[2], path + "[2]"));
}

const std::set<std::string>& ActorKeys() {
  static const std::set<std::string> keys = {"ID",   "Name",     "Scale",      "Hp",
                                             "Rate", "IntArray", "FloatArray", "Vec3Array"};
  return keys;
}

// Writes one actor into the builder and returns its offset. Unknown keys are errors, so a misspelt
// field is reported with its path and not silently dropped.
flatbuffers::Offset<cfg::Actor> BuildActor(flatbuffers::FlatBufferBuilder& fbb, const json& a,
                                           const std::string& path) {
  if (!a.is_object()) Fail(path, "expected an object (an actor), got " + KindOf(a));
  for (const auto& [key, value] : a.items()) {
    if (!ActorKeys().count(key)) {
      Fail(path + "." + key, "unknown field (an actor has ID, Name, Scale, Hp, Rate, IntArray, FloatArray, Vec3Array)");
    }
  }
  if (!a.contains("ID")) Fail(path, "an actor needs an ID");
  const int32_t id = ReadInt(a["ID"], path + ".ID");

  // Strings and vectors first: a table is built after what it points to.
  flatbuffers::Offset<flatbuffers::String> name;
  // An offset that is never assigned stays null, and the field is then left out of the table. An
  // empty string or array still gets an offset and is written, so absent and empty stay different.
  if (a.contains("Name")) {
    if (!a["Name"].is_string()) Fail(path + ".Name", "expected a string, got " + KindOf(a["Name"]));
    name = fbb.CreateString(a["Name"].get<std::string>());
  }
  flatbuffers::Offset<flatbuffers::Vector<int32_t>> ints;
  if (a.contains("IntArray")) {
    std::vector<int32_t> v;
    const auto& arr = ReadArray(a["IntArray"], path + ".IntArray");
    for (size_t i = 0; i < arr.size(); ++i) v.push_back(ReadInt(arr[i], path + ".IntArray[" + std::to_string(i) + "]"));
    ints = fbb.CreateVector(v);
  }
  flatbuffers::Offset<flatbuffers::Vector<float>> floats;
  if (a.contains("FloatArray")) {
    std::vector<float> v;
    const auto& arr = ReadArray(a["FloatArray"], path + ".FloatArray");
    for (size_t i = 0; i < arr.size(); ++i)
      v.push_back(ReadFloat(arr[i], path + ".FloatArray[" + std::to_string(i) + "]"));
    floats = fbb.CreateVector(v);
  }
  flatbuffers::Offset<flatbuffers::Vector<const cfg::Vec3*>> vecs;
  if (a.contains("Vec3Array")) {
    std::vector<cfg::Vec3> v;
    const auto& arr = ReadArray(a["Vec3Array"], path + ".Vec3Array");
    for (size_t i = 0; i < arr.size(); ++i)
      v.push_back(ReadVec3(arr[i], path + ".Vec3Array[" + std::to_string(i) + "]"));
    vecs = fbb.CreateVectorOfStructs(v);
  }
  // Scale is a struct stored inside the table itself, so it needs no offset made beforehand, only
  // a value that lives until add_scale has copied it.
  std::optional<cfg::Vec3> scale;
  if (a.contains("Scale")) scale = ReadVec3(a["Scale"], path + ".Scale");

  // From here to Finish the table is open, and no string, vector or other table may be started in
  // the same builder. The reads of Hp and Rate below are fine because they touch only the JSON.
  cfg::ActorBuilder b(fbb);
  b.add_id(id);
  if (!name.IsNull()) b.add_name(name);
  if (scale) b.add_scale(&*scale);
  if (a.contains("Hp")) b.add_hp(ReadInt(a["Hp"], path + ".Hp"));
  if (a.contains("Rate")) b.add_rate(ReadFloat(a["Rate"], path + ".Rate"));
  if (!ints.IsNull()) b.add_int_array(ints);
  if (!floats.IsNull()) b.add_float_array(floats);
  if (!vecs.IsNull()) b.add_vec3_array(vecs);
  return b.Finish();
}

json FloatJson(float f) {
  // A double holds a float exactly, so the printed number reads back as the same float.
  if (std::isfinite(f)) return static_cast<double>(f);
  return nullptr;  // JSON has no infinities or NaN
}

json Vec3Json(const cfg::Vec3& v) { return json::array({FloatJson(v.x()), FloatJson(v.y()), FloatJson(v.z())}); }

}  // namespace

// Never throws for bad JSON syntax or a bad field: the reason goes into error and bytes stays
// empty.
BuildResult BuildActorTable(std::string_view text, bool sizePrefixed) {
  BuildResult out;
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    out.error = std::string("not JSON: ") + e.what();
    return out;
  }
  try {
    if (!doc.is_object()) Fail("$", "expected an object with a Datas array, got " + KindOf(doc));
    for (const auto& [key, value] : doc.items()) {
      if (key != "Datas") Fail("$." + key, "unknown field (an actor table has only Datas)");
    }
    flatbuffers::FlatBufferBuilder fbb;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<cfg::Actor>>> datas;
    // Without Datas the offset stays null and the root gets no vector, while an empty array gives
    // an empty vector. ShowActorTable keeps the two apart.
    if (doc.contains("Datas")) {
      const auto& arr = ReadArray(doc["Datas"], "$.Datas");
      // Built in the order of their ids, so that the same actors in any order give the same bytes.
      std::map<int32_t, size_t> byId;
      // This pass only finds the IDs. With IDs 7 and 3 at places 0 and 1 the map becomes 3 to 1
      // and 7 to 0, so the second actor is built first. The original index is kept so that error
      // paths still match the input.
      for (size_t i = 0; i < arr.size(); ++i) {
        const std::string path = "$.Datas[" + std::to_string(i) + "]";
        // The ID is read here before BuildActor runs, so the checks that make this read possible
        // have to come first.
        if (!arr[i].is_object()) Fail(path, "expected an object (an actor), got " + KindOf(arr[i]));
        if (!arr[i].contains("ID")) Fail(path, "an actor needs an ID");
        const int32_t id = ReadInt(arr[i]["ID"], path + ".ID");
        // The emplace fails when the ID is already in the map, which is how duplicates are found.
        if (!byId.emplace(id, i).second) Fail(path + ".ID", "the ID " + std::to_string(id) + " is used twice");
      }
      std::vector<flatbuffers::Offset<cfg::Actor>> actors;
      for (const auto& [id, i] : byId) actors.push_back(BuildActor(fbb, arr[i], "$.Datas[" + std::to_string(i) + "]"));
      datas = cfg::CreateSortedVectorOfActor(fbb, actors);
    }
    const auto root = cfg::CreateActorConfig(fbb, datas);
    if (sizePrefixed) {
      cfg::FinishSizePrefixedActorConfigBuffer(fbb, root);
    } else {
      cfg::FinishActorConfigBuffer(fbb, root);
    }
    // The bytes are copied out because the builder and its memory end with this block.
    out.bytes.assign(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
  } catch (const PathError& e) {
    out.error = e.what();
  }
  return out;
}

ShowResult ShowActorTable(std::span<const uint8_t> bytes) {
  ShowResult out;
  // The plain form is tried first, and only when that gives null is the buffer read as
  // size-prefixed. The flag tells the caller which form it was.
  const cfg::ActorConfig* config = cfg::GetRootAsActorConfig(bytes.data(), bytes.size());
  if (!config) {
    config = cfg::GetSizePrefixedRootAsActorConfig(bytes.data(), bytes.size());
    out.sizePrefixed = config != nullptr;
  }
  if (!config) {
    out.error = "not an actor table (its bytes fail the actor table check: damaged, cut short, or another format?)";
    return out;
  }
  json doc = json::object();
  json datas = json::array();
  for (int32_t j = 0; j < cfg::DatasLength(*config); ++j) {
    const cfg::Actor& a = *cfg::Datas(*config, j);
    json actor = json::object();
    actor["ID"] = a.id();
    // Strings, structs and vectors that are absent come back as null, and their keys are left out
    // so that a rebuild leaves them out too.
    if (a.name()) actor["Name"] = a.name()->str();
    if (a.scale()) actor["Scale"] = Vec3Json(*a.scale());
    // Hp and Rate are plain scalars: when the buffer does not store them, the accessor returns the
    // schema's default, so both keys are shown in any case.
    actor["Hp"] = a.hp();
    actor["Rate"] = FloatJson(a.rate());
    if (a.int_array()) actor["IntArray"] = cfg::GetIntArrayArray(a);
    if (a.float_array()) {
      json v = json::array();
      for (float f : cfg::GetFloatArrayArray(a)) v.push_back(FloatJson(f));
      actor["FloatArray"] = v;
    }
    if (a.vec3_array()) {
      json v = json::array();
      for (const cfg::Vec3* e : *a.vec3_array()) v.push_back(Vec3Json(*e));
      actor["Vec3Array"] = v;
    }
    datas.push_back(actor);
  }
  // A table without the vector prints as {}, one with an empty vector as an object with an empty
  // Datas array.
  if (config->datas()) doc["Datas"] = datas;
  // Names are bytes: text that is not UTF-8 is shown with replacement characters.
  out.json = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  return out;
}

}  // namespace kel::actors
