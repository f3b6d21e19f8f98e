// ASCIIScene::LoadSync: the scene's text asset through the typed loader, then the JSON mapping.
#include "ascii/ascii_scene.h"
#include "assets/k4_text_asset_loader.h"

std::shared_ptr<ASCIIScene> ASCIIScene::LoadSync(int32_t id) {
  const std::string path = PathOf(id);
  auto loader = K4Engine::K4TextAssetLoader::Load(path, {}, K4Engine::K4Loader::E_LoadMode::Sync);
  if (!loader || !loader->IsDone()) return nullptr;
  auto text = loader->textAsset();
  if (!text) return nullptr;
  return FromJson(text->text(), path);
}
