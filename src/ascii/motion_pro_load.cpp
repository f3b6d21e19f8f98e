// MotionProHelper::Load: the motion's text asset through the typed loader, then the checked view.
#include "ascii/motion_pro_helper.h"
#include "assets/k4_text_asset_loader.h"
#include "engine/base/logger.h"

MotionProRef MotionProHelper::Load(std::string_view name) {
  MotionProRef motion;
  // The loader keeps its reference: the loader core shares and collects it.
  auto loader = K4Engine::K4TextAssetLoader::Load(PathOf(name), {}, K4Engine::K4Loader::E_LoadMode::Sync);
  if (loader && loader->IsDone()) {
    if (auto text = loader->textAsset()) motion = FromBytes(text->bytes());
  }
  if (!motion) engine::log().error("读取异常.....: " + std::string(name));
  return motion;
}
