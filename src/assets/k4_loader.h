// The base of every loader: one loader per class and address shared by all its users, counted
// references, completion callbacks, and the collection of loaders nobody references any more
// after a grace time. Concrete loaders decide only how their result is produced.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object/object.h"

namespace K4Engine {

class K4Loader : public std::enable_shared_from_this<K4Loader> {
 public:
  enum class E_LoadMode : int32_t { Sync = 0, Async = 1 };
  using Result_t = std::shared_ptr<engine::Object>;
  // isOk is true exactly when result is not empty.
  using OnLoadFinished = std::function<void(bool isOk, const Result_t& result)>;
  using Args = std::vector<int32_t>;

  static constexpr double LoaderDisposeTime = 1.0;

  virtual ~K4Loader() = default;
  // The loader class's name as scripts and logs see it ("K4Engine.K4AssetLoader").
  virtual std::string TypeName() const { return "K4Engine.K4Loader"; }

  int32_t RefCount() const { return m_RefCount; }
  // The produced object; empty until done, after disposal, and once the object is destroyed (its
  // bundle unloaded with its objects).
  Result_t Result() const { return alive(m_Result) ? m_Result : nullptr; }
  bool IsDone() const { return m_IsDone; }
  const std::string& URL() const { return m_URL; }
  double StartTime() const { return m_StartTime; }
  bool IsDisposing() const { return m_IsDisposing; }

  // Gives one reference back; at 0 or below the loader waits to be collected.
  void Release();
  // Takes the loader out of the cache now and frees its result.
  void Dispose();
  // Disposes whatever the references, with a warning unless held exactly once.
  virtual void ForceDispose();

  // Forgets every loader without disposing any (the caller unloads the bundles itself).
  static void ClearAll();
  // If `loader` waits to be collected: stop waiting and return true.
  static bool CheckReUsed(const std::shared_ptr<K4Loader>& loader);
  // The periodic collection, at most once per GcIntervalTime.
  static void CheckGarbageCollect();
  // Disposes every unreferenced loader now.
  static void ForceDisposeUnused();
  // Seconds between two periodic collections: 5 in a debug build, 10 in a release build.
  static double GcIntervalTime();

  // Number of live loaders of every class (for tests and diagnostics).
  static size_t CachedCount();
  static size_t UnusedCount();

 protected:
  K4Loader() = default;

  // The single entry through which loaders are made and shared.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view url, OnLoadFinished callback, Args args) {
    if (url.empty()) return nullptr;
    auto loader = LoadShared(std::type_index(typeid(T)), std::string(url), std::move(callback), std::move(args),
                             [] { return std::shared_ptr<K4Loader>(new T()); });
    return std::static_pointer_cast<T>(loader);
  }

  // Wraps a typed callback (isOk, T) into the loaders' common one; empty stays empty.
  template <class T, class Callback>
  static OnLoadFinished Typed(Callback callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](bool isOk, const Result_t& result) {
      callback(isOk, std::dynamic_pointer_cast<T>(result));
    };
  }

  virtual void Init(const std::string& url, const Args& args);
  virtual void Complete(Result_t result);
  virtual void OnPrepareDispose() {}
  virtual void OnDispose() {}

  // Real seconds since the application started.
  static double Now();
  // True for an object that exists and is not destroyed.
  static bool alive(const Result_t& r) { return r && r->lifeline()->object != nullptr; }
  // True once Dispose has taken the loader out of use; a disposed loader never becomes usable again.
  bool IsDisposed() const { return m_Disposed; }

  E_LoadMode m_Mode = E_LoadMode::Sync;
  std::vector<OnLoadFinished> m_OnLoadFinishedList;

 private:
  static std::shared_ptr<K4Loader> LoadShared(std::type_index type, const std::string& url, OnLoadFinished callback,
                                              Args args, const std::function<std::shared_ptr<K4Loader>()>& make);
  static void DoGarbageCollect(bool force);

  std::type_index m_Class = std::type_index(typeid(K4Loader));
  int32_t m_RefCount = 0;
  Result_t m_Result;
  bool m_IsDone = false;
  std::string m_URL;
  double m_StartTime = 0;
  bool m_IsDisposing = false;
  bool m_Disposed = false;
};

}  // namespace K4Engine

namespace kel::assets {

// Converts a loader's result to the type a typed callback receives (empty for another type).
template <class T>
std::shared_ptr<T> result_as(const K4Engine::K4Loader::Result_t& result) {
  return std::dynamic_pointer_cast<T>(result);
}

}  // namespace kel::assets
