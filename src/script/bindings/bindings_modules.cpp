/*
 * Holds the ordered table of binding functions and runs it on a binder. The functions are declared
 * here by hand, so a new row needs a declaration with exactly this signature. Only the table's
 * order counts, not that of the declarations: BindTween is declared third but runs sixteenth.
 */
#include "script/bindings/bindings_modules.h"

namespace kel::bindings {

// Each bindings module lives in script/bindings/NAME_bindings.cpp.
void BindEngine(bridge::Binder& binder);
void BindUi(bridge::Binder& binder);
void BindTween(bridge::Binder& binder);
void BindUtil(bridge::Binder& binder);
void BindScript(bridge::Binder& binder);
void BindUpdate(bridge::Binder& binder);
void BindAssets(bridge::Binder& binder);
void BindPanels(bridge::Binder& binder);
void BindButtons(bridge::Binder& binder);
void BindShell(bridge::Binder& binder);
void BindNet(bridge::Binder& binder);
void BindAscii(bridge::Binder& binder);
void BindI18n(bridge::Binder& binder);
void BindAudio(bridge::Binder& binder);
void BindStage(bridge::Binder& binder);
void BindSdk(bridge::Binder& binder);
void BindShapedImages(bridge::Binder& binder);
void BindLoopList(bridge::Binder& binder);
void BindGpuAnim(bridge::Binder& binder);

namespace {
// Every bindings module of the host, in binding order (base types first). A subsystem adds its
// line here and its file in script/bindings/.
const BindingsModule kModules[] = {
    {"engine", &BindEngine},   {"ui", &BindUi},           {"util", &BindUtil},
    {"script", &BindScript},   {"panels", &BindPanels},   {"shell", &BindShell},
    {"net", &BindNet},         {"assets", &BindAssets},   {"update", &BindUpdate},
    {"ascii", &BindAscii},     {"i18n", &BindI18n},       {"audio", &BindAudio},
    {"stage", &BindStage},     {"sdk", &BindSdk},         {"shaped_image", &BindShapedImages},
    {"tween", &BindTween},     {"buttons", &BindButtons}, {"loop_list", &BindLoopList},
    {"gpuanim", &BindGpuAnim},
};
}  // namespace

// The view points at a static array, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const BindingsModule> AllBindingsModules() { return kModules; }

// Rows run strictly one after another; an exception from one leaves the rows after it unbound.
void BindHostModules(bridge::Binder& binder) {
  for (const auto& module : kModules) module.bind(binder);
}

}  // namespace kel::bindings
