// What reading, writing and copying the fields of engine data need besides the values: where in
// which file the value is (for messages), how references to other objects of the same file are
// resolved once the whole tree exists, and how references are remapped when a tree is copied.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Asset;
class GameObject;
class Object;

// Finds the assets a data file names ("Icon/x" in a resource prefab). Each source of prefabs
// (the built-in resources, an asset bundle) gives its own.
class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // The asset named `name`, or nullptr when there is none.
  virtual std::shared_ptr<Asset> resolve(std::string_view name) = 0;
};

// "Scenes/Main.scene: object 'Canvas/Normal', component 'K4Engine.UIPanel', field 'm_List[2].name'".
class FieldLocation {
 public:
  explicit FieldLocation(std::string source) : source_(std::move(source)) {}
  const std::string& source() const { return source_; }
  void set_object(std::string path) { object_ = std::move(path); }
  void set_component(std::string type) { component_ = std::move(type); }
  void push_field(std::string segment) { fields_.push_back(std::move(segment)); }
  void pop_field() { fields_.pop_back(); }
  std::string field_path() const;
  std::string location() const;

  struct Snapshot {
    std::string object, component, field;
  };
  Snapshot snapshot() const { return {object_, component_, field_path()}; }
  void restore(const Snapshot& s);

 private:
  std::string source_;
  std::string object_;
  std::string component_;
  std::vector<std::string> fields_;
};

// A field name ("m_List") or an index ("[2]") on the location while it lives.
class FieldScope {
 public:
  FieldScope(FieldLocation& at, std::string segment) : at_(at) { at_.push_field(std::move(segment)); }
  ~FieldScope() { at_.pop_field(); }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  FieldLocation& at_;
};

class ReadContext : public FieldLocation {
 public:
  using FieldLocation::FieldLocation;
  // Logs "LOCATION: message" at error level.
  void error(std::string_view message);
  void warning(std::string_view message);
  int error_count() const { return errors_; }
  int warning_count() const { return warnings_; }

  // How a reference path ("Canvas/Normal") names an object of the tree being built.
  std::function<GameObject*(std::string_view path)> find_object;
  // Where asset names are looked up; nullptr: asset fields cannot be read from this file.
  std::shared_ptr<AssetResolver> assets;

  // Runs `then` with the object at `path` once the whole tree is built (resolve_references);
  // a path that names nothing is reported at the location where the reference was read.
  void defer_reference(std::string path, std::function<void(ReadContext&, GameObject&)> then);
  void resolve_references();

 private:
  struct Deferred {
    Snapshot at;
    std::string path;
    std::function<void(ReadContext&, GameObject&)> then;
  };
  std::vector<Deferred> deferred_;
  int errors_ = 0;
  int warnings_ = 0;
};

class WriteContext : public FieldLocation {
 public:
  using FieldLocation::FieldLocation;
  void warning(std::string_view message);
  // The path by which a file refers to `object`, or nothing when it lies outside what is written.
  std::function<std::optional<std::string>(const GameObject& object)> path_of;
};

// Copying a tree: every object of the original maps to its copy (or to nullptr when it was not
// copied), so references inside the tree follow the copy and references outside stay.
class CopyContext {
 public:
  std::unordered_map<const Object*, Object*> copies;
  // The copy of `original`; `original` itself when it lies outside the copied tree.
  Object* map(Object* original) const;
};

// The readable name of a C++ type ("K4Engine::UIRoot"), for messages.
std::string readable_type_name(const std::type_info& type);

}  // namespace engine
