// The loader of a material (.mat) by its address. Its inner K4AssetLoader is released right
// after completion: the material lives on only while its bundle stays loaded through others.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assets/k4_asset_loader.h"
#include "assets/k4_loader.h"
#include "engine/content/material.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4MaterialLoader : public K4Loader {
 public:
  using OnMatLoadFinished = std::function<void(bool isOk, const std::shared_ptr<engine::Material>& mat)>;

  std::string TypeName() const override { return "K4Engine.K4MaterialLoader"; }

  static std::shared_ptr<K4MaterialLoader> Load(std::string_view url, OnMatLoadFinished callback = {},
                                                E_LoadMode mode = E_LoadMode::Sync);

  // Empty until done, and once the material is destroyed with its bundle.
  std::shared_ptr<engine::Material> mat() const { return alive(m_mat) ? m_mat : nullptr; }

 protected:
  void Init(const std::string& url, const Args& args) override;

 private:
  friend class K4Loader;
  K4MaterialLoader() = default;
  static engine::Routine LoadRoutine(std::shared_ptr<K4MaterialLoader> self);

  std::shared_ptr<engine::Material> m_mat;
};

}  // namespace K4Engine
