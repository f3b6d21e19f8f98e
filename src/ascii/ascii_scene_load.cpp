// ASCIIScene::LoadSync: the scene's text asset through the typed loader, then the JSON mapping.
#include "ascii/ascii_scene.h"

#if __has_include("assets/k4_text_asset_loader.h")
#include "assets/k4_text_asset_loader.h"
#define KEL_ASCII_HAVE_LOADERS 1
#endif

std::shared_ptr<ASCIIScene> ASCIIScene::LoadSync(int32_t id) {
#ifdef KEL_ASCII_HAVE_LOADERS
  const std::string path = PathOf(id);
  auto loader = K4Engine::K4TextAssetLoader::Load(path, {}, K4Engine::K4Loader::E_LoadMode::Sync);
  if (!loader || !loader->IsDone()) return nullptr;
  auto text = loader->textAsset();
  if (!text) return nullptr;
  return FromJson(text->text(), path);
#else
  (void)id;
  return nullptr;
#endif
}
