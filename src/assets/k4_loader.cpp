#include "assets/k4_loader.h"

#include <algorithm>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "util/log.h"

namespace K4Engine {

namespace {

// The shared state of all loaders; main thread only.
struct LoaderRegistry {
  std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<K4Loader>>> m_Cache;
  // Release times in the order loaders were first released, as the collection walks them.
  std::vector<std::pair<std::shared_ptr<K4Loader>, double>> m_UnUsed;
  std::vector<std::shared_ptr<K4Loader>> m_RemoveList;
  double m_LastGCTime = -1;
};

LoaderRegistry& registry() {
  static LoaderRegistry r;
  return r;
}

auto find_unused(LoaderRegistry& r, const K4Loader* loader) {
  return std::find_if(r.m_UnUsed.begin(), r.m_UnUsed.end(), [&](const auto& e) { return e.first.get() == loader; });
}

}  // namespace

double K4Loader::Now() {
  engine::Runtime* rt = engine::Runtime::current();
  return rt ? rt->realtime_now() : 0.0;
}

double K4Loader::GcIntervalTime() {
#ifdef NDEBUG
  return 10.0;
#else
  return 5.0;
#endif
}

std::shared_ptr<K4Loader> K4Loader::LoadShared(std::type_index type, const std::string& url, OnLoadFinished callback,
                                               Args args, const std::function<std::shared_ptr<K4Loader>()>& make) {
  auto& r = registry();
  auto& by_url = r.m_Cache[type];
  std::shared_ptr<K4Loader> loader;
  if (auto it = by_url.find(url); it != by_url.end()) {
    loader = it->second;
  } else {
    loader = make();
    loader->m_Class = type;
    loader->Init(url, args);
    // Entered after Init, as Init may already have completed it; a second Load of the same
    // address from inside Init would make a second loader, so keep Init free of that.
    registry().m_Cache[type][url] = loader;
  }
  ++loader->m_RefCount;
  if (CheckReUsed(loader)) loader->m_IsDisposing = false;
  if (callback) {
    if (loader->m_IsDone) {
      const Result_t result = loader->Result();
      if (!result) Log::W("load error: {0}", url);
      callback(result != nullptr, result);
    } else {
      loader->m_OnLoadFinishedList.push_back(std::move(callback));
    }
  }
  return loader;
}

void K4Loader::Init(const std::string& url, const Args& args) {
  m_URL = url;
  m_Result.reset();
  m_IsDone = false;
  m_StartTime = Now();
  m_Mode = args.empty() ? E_LoadMode::Sync : static_cast<E_LoadMode>(args[0]);
}

void K4Loader::Complete(Result_t result) {
  m_Result = std::move(result);
  m_IsDone = true;
  const Result_t value = m_IsDisposing || m_Disposed ? nullptr : Result();
  auto callbacks = std::move(m_OnLoadFinishedList);
  m_OnLoadFinishedList.clear();
  for (auto& cb : callbacks) cb(value != nullptr, value);
  // Disposed while it loaded: nobody can reach what it made, so it is freed now rather than
  // held (a bundle kept open) for as long as someone still has the loader.
  if (m_Disposed) {
    m_Result.reset();
    OnDispose();
  }
}

void K4Loader::Release() {
  --m_RefCount;
  if (m_RefCount > 0) return;
  auto& r = registry();
  const double now = Now();
  if (auto it = find_unused(r, this); it != r.m_UnUsed.end()) {
    it->second = now;
  } else {
    r.m_UnUsed.emplace_back(shared_from_this(), now);
  }
  m_IsDisposing = true;
  OnPrepareDispose();
}

void K4Loader::Dispose() {
  // Once only: a second dispose (a collection after ForceDispose, a release of a stale loader)
  // must not release what OnDispose released already.
  if (m_Disposed) return;
  auto self = shared_from_this();  // the cache may hold the last reference
  auto& r = registry();
  auto map = r.m_Cache.find(m_Class);
  if (map == r.m_Cache.end()) return;
  // Only this loader: after ClearAll the address may belong to a newer one.
  if (auto it = map->second.find(m_URL); it != map->second.end() && it->second.get() == this) map->second.erase(it);
  m_Disposed = true;
  if (m_IsDone) {
    m_Result.reset();
    OnDispose();
  }
}

void K4Loader::ForceDispose() {
  engine::log().info(m_URL + " => Assets ForceDispose()");
  if (m_RefCount != 1) {
    Log::W("强制Dispose的时候, {0} 引用计数并不未空:{1}，需要注意是否有误卸载的情况.", m_URL, m_RefCount);
  }
  auto& r = registry();
  if (auto it = find_unused(r, this); it != r.m_UnUsed.end()) r.m_UnUsed.erase(it);
  Dispose();
}

void K4Loader::ClearAll() {
  auto& r = registry();
  r.m_RemoveList.clear();
  r.m_UnUsed.clear();
  r.m_Cache.clear();
}

bool K4Loader::CheckReUsed(const std::shared_ptr<K4Loader>& loader) {
  auto& r = registry();
  auto it = find_unused(r, loader.get());
  if (it == r.m_UnUsed.end()) return false;
  r.m_UnUsed.erase(it);
  return true;
}

void K4Loader::CheckGarbageCollect() {
  auto& r = registry();
  const double now = Now();
  // A clock that restarted (a new engine instance) reads earlier than the last collection.
  if (r.m_LastGCTime >= 0 && now >= r.m_LastGCTime && now - r.m_LastGCTime < GcIntervalTime()) return;
  r.m_LastGCTime = now;
  DoGarbageCollect(false);
}

void K4Loader::ForceDisposeUnused() { DoGarbageCollect(true); }

void K4Loader::DoGarbageCollect(bool force) {
  auto& r = registry();
  const double now = Now();
  for (const auto& [loader, released] : r.m_UnUsed) {
    if (force || now - released >= LoaderDisposeTime) r.m_RemoveList.push_back(loader);
  }
  // Disposing may release dependencies, which join m_UnUsed for a later collection.
  while (!r.m_RemoveList.empty()) {
    auto loader = r.m_RemoveList.back();
    r.m_RemoveList.pop_back();
    if (auto it = find_unused(r, loader.get()); it != r.m_UnUsed.end()) r.m_UnUsed.erase(it);
    loader->Dispose();
  }
}

size_t K4Loader::CachedCount() {
  size_t n = 0;
  for (const auto& [type, by_url] : registry().m_Cache) n += by_url.size();
  return n;
}

size_t K4Loader::UnusedCount() { return registry().m_UnUsed.size(); }

}  // namespace K4Engine
