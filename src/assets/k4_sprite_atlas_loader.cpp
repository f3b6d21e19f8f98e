#include "assets/k4_sprite_atlas_loader.h"

#include "util/coroutine_ex.h"

namespace K4Engine {

namespace {
K4SpriteAtlasLoader::RoutineOwner g_routine_owner = nullptr;  // set once at start, main thread
}

void K4SpriteAtlasLoader::SetRoutineOwner(RoutineOwner owner) { g_routine_owner = owner; }

std::shared_ptr<K4SpriteAtlasLoader> K4SpriteAtlasLoader::Load(std::string_view url, OnSpriteAtlasLoadFinished callback,
                                                               E_LoadMode mode) {
  return K4Loader::Load<K4SpriteAtlasLoader>(url, Typed<engine::SpriteAtlas>(std::move(callback)),
                                             {static_cast<int32_t>(mode)});
}

void K4SpriteAtlasLoader::Init(const std::string& url, const Args& args) {
  K4Loader::Init(url, args);
  // The routine runs on the main component. Without one (before the scripts bring it up) it runs
  // as a plain routine rather than failing: both step once a frame, the first step at once.
  auto routine = LoadRoutine(std::static_pointer_cast<K4SpriteAtlasLoader>(shared_from_this()));
  engine::Behaviour* owner = g_routine_owner ? g_routine_owner() : nullptr;
  if (owner && owner->isActiveAndEnabled()) {
    owner->StartCoroutine(std::move(routine));
  } else {
    CoroutineEx::Start(std::move(routine));
  }
}

engine::Routine K4SpriteAtlasLoader::LoadRoutine(std::shared_ptr<K4SpriteAtlasLoader> self) {
  // Kept for good: the atlas's sprites are used by whatever shows them, long after this load.
  auto inner = K4AssetLoader::Load(self->URL(), {}, self->m_Mode);
  while (!inner->IsDone()) co_yield engine::NextFrame{};
  self->m_SptAtlas = kel::assets::result_as<engine::SpriteAtlas>(inner->Result());
  self->Complete(self->m_SptAtlas);
}

}  // namespace K4Engine
