/*
 * Loads a material by address: a coroutine polls an inner asset loader once a frame, then
 * completes with its result cast to a material.
 */
#include "assets/k4_material_loader.h"

#include "util/coroutine_ex.h"

namespace K4Engine {

std::shared_ptr<K4MaterialLoader> K4MaterialLoader::Load(std::string_view url, OnMatLoadFinished callback,
                                                         E_LoadMode mode) {
  return K4Loader::Load<K4MaterialLoader>(url, Typed<engine::Material>(std::move(callback)),
                                          {static_cast<int32_t>(mode)});
}

void K4MaterialLoader::Init(const std::string& url, const Args& args) {
  K4Loader::Init(url, args);
  // The base Init goes first because the routine reads URL() and m_Mode. The shared pointer passed
  // in keeps this loader alive across the waits.
  CoroutineEx::Start(LoadRoutine(std::static_pointer_cast<K4MaterialLoader>(shared_from_this())));
}

engine::Routine K4MaterialLoader::LoadRoutine(std::shared_ptr<K4MaterialLoader> self) {
  auto inner = K4AssetLoader::Load(self->URL(), {}, self->m_Mode);
  while (!inner->IsDone()) co_yield engine::NextFrame{};
  self->m_mat = kel::assets::result_as<engine::Material>(inner->Result());
  self->Complete(self->m_mat);
  inner->Release();
}

}  // namespace K4Engine
