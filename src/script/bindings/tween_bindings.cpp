// Tweens for scripts, under host.DG.Tweening: the global entry DOTween (To over a getter and a
// setter for numbers, 2- and 3-vectors and colours, Sequence, Kill, KillAll, Complete, Pause,
// Play), tweens and sequences with their settings and callbacks, the Ease and LoopType
// enumerations, and the shortcuts: DOMove, DOLocalMove, DOScale and DOPunchScale on transforms,
// DOFade on graphics, both as methods (`transform:DOScale(2, 0.5)`) and as functions of
// ShortcutExtensions and DOTweenModuleUI. A failing script callback is reported with its
// traceback and ends its tween; a tween whose object is destroyed ends without callbacks.
#include <lua.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/object/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_shortcuts.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

namespace {

using bridge::Binder;
using bridge::LuaFunction;
using bridge::VarArgs;
using engine::Color;
using engine::Sequence;
using engine::Tween;
using engine::TweenPtr;
using engine::Vector2;
using engine::Vector3;

engine::TweenManager& manager() {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) throw std::runtime_error("tweens need a running engine instance");
  return engine::TweenManager::of(*rt);
}

// A script function as a tween callback: its failure reaches the tween manager, which reports it
// and ends the tween. A function whose interpreter is gone is skipped.
std::function<void()> callback(const LuaFunction& fn, const char* what) {
  if (fn.empty()) throw std::invalid_argument(std::string(what) + " needs a function");
  return [fn] {
    if (fn.live()) fn.Call<void>();
  };
}

// The key a script gives Kill, Complete, Pause and Play (and SetId): a host object stands for
// itself, a string or a number is an id.
struct TargetOrId {
  const void* target = nullptr;
  std::string id;
};

TargetOrId target_or_id(lua_State* L, int idx) {
  TargetOrId key;
  if (bridge::Box* b = bridge::to_box(L, idx)) {
    if (engine::Object* o = bridge::box_alive(*b) ? bridge::box_cast<engine::Object>(*b) : nullptr) {
      key.target = o;
    } else {
      key.target = b->ptr;
    }
    return key;
  }
  if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    key.id.assign(s, n);
    return key;
  }
  throw std::invalid_argument("a target object, a string id or a number id is needed");
}

bool optional_bool(const VarArgs& args, int offset) {
  const int idx = args.first + offset;
  return lua_gettop(args.L) >= idx && lua_toboolean(args.L, idx);
}

template <class V>
TweenPtr to_value(const LuaFunction& getter, const LuaFunction& setter, V end, float duration) {
  return manager().To<V>([getter] { return getter.Call<V>(); },
                         [setter](V v) {
                           if (setter.live()) setter.Call<void>(v);
                         },
                         end, duration);
}

// DOTween.To(getter, setter, endValue, duration): the end value's type picks the tweener.
TweenPtr to(LuaFunction getter, LuaFunction setter, VarArgs rest) {
  if (getter.empty() || setter.empty()) throw std::invalid_argument("To needs a getter and a setter function");
  lua_State* L = rest.L;
  const int end = rest.first, time = rest.first + 1;
  if (rest.count() < 2) throw std::invalid_argument("To needs an end value and a duration");
  if (!lua_isnumber(L, time)) throw std::invalid_argument("the duration is a number of seconds");
  const auto duration = static_cast<float>(lua_tonumber(L, time));
  if (lua_type(L, end) == LUA_TNUMBER)
    return to_value(getter, setter, static_cast<float>(lua_tonumber(L, end)), duration);
  if (bridge::Box* b = bridge::to_box(L, end)) {
    if (auto* v = bridge::box_cast<Vector3>(*b)) return to_value(getter, setter, *v, duration);
    if (auto* v = bridge::box_cast<Vector2>(*b)) return to_value(getter, setter, *v, duration);
    if (auto* c = bridge::box_cast<Color>(*b)) return to_value(getter, setter, *c, duration);
  }
  throw std::invalid_argument("the end value is a number, a Vector2, a Vector3 or a Color");
}

Vector3 scale_of(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TNUMBER) {
    const auto s = static_cast<float>(lua_tonumber(L, idx));
    return {s, s, s};
  }
  if (bridge::Box* b = bridge::to_box(L, idx))
    if (auto* v = bridge::box_cast<Vector3>(*b)) return *v;
  throw std::invalid_argument("the scale is a number or a Vector3");
}

float seconds_at(lua_State* L, int idx) {
  if (!lua_isnumber(L, idx)) throw std::invalid_argument("the duration is a number of seconds");
  return static_cast<float>(lua_tonumber(L, idx));
}

void bind_tweens(Binder& b) {
  b.Enum<engine::Ease>("DG.Tweening.Ease",
                       {{"Unset", engine::Ease::Unset},           {"Linear", engine::Ease::Linear},
                        {"InSine", engine::Ease::InSine},         {"OutSine", engine::Ease::OutSine},
                        {"InOutSine", engine::Ease::InOutSine},   {"InQuad", engine::Ease::InQuad},
                        {"OutQuad", engine::Ease::OutQuad},       {"InOutQuad", engine::Ease::InOutQuad},
                        {"InCubic", engine::Ease::InCubic},       {"OutCubic", engine::Ease::OutCubic},
                        {"InOutCubic", engine::Ease::InOutCubic}, {"InQuart", engine::Ease::InQuart},
                        {"OutQuart", engine::Ease::OutQuart},     {"InOutQuart", engine::Ease::InOutQuart},
                        {"InQuint", engine::Ease::InQuint},       {"OutQuint", engine::Ease::OutQuint},
                        {"InOutQuint", engine::Ease::InOutQuint}, {"InExpo", engine::Ease::InExpo},
                        {"OutExpo", engine::Ease::OutExpo},       {"InOutExpo", engine::Ease::InOutExpo},
                        {"InCirc", engine::Ease::InCirc},         {"OutCirc", engine::Ease::OutCirc},
                        {"InOutCirc", engine::Ease::InOutCirc},   {"InElastic", engine::Ease::InElastic},
                        {"OutElastic", engine::Ease::OutElastic}, {"InOutElastic", engine::Ease::InOutElastic},
                        {"InBack", engine::Ease::InBack},         {"OutBack", engine::Ease::OutBack},
                        {"InOutBack", engine::Ease::InOutBack},   {"InBounce", engine::Ease::InBounce},
                        {"OutBounce", engine::Ease::OutBounce},   {"InOutBounce", engine::Ease::InOutBounce}});
  b.Enum<engine::LoopType>("DG.Tweening.LoopType", {{"Restart", engine::LoopType::Restart},
                                                    {"Yoyo", engine::LoopType::Yoyo},
                                                    {"Incremental", engine::LoopType::Incremental}});

  // The settings return the tween itself, so they chain as in t:SetEase(...):SetLoops(...).
  b.Class<Tween>("DG.Tweening.Tween")
      .method("SetEase",
              [](Tween& t, int32_t ease) {
                if (ease < 0 || ease > engine::kLastEase)
                  throw std::invalid_argument("no such ease " + std::to_string(ease) + " (see DG.Tweening.Ease)");
                t.SetEase(static_cast<engine::Ease>(ease));
                return t.shared_from_this();
              })
      .method("SetLoops",
              [](Tween& t, int loops, std::optional<int32_t> type) {
                const int32_t kind = type.value_or(0);
                if (kind < 0 || kind > 2)
                  throw std::invalid_argument("the loop type is 0 to 2 (see DG.Tweening.LoopType)");
                t.SetLoops(loops, static_cast<engine::LoopType>(kind));
                return t.shared_from_this();
              })
      .method("SetDelay",
              [](Tween& t, float seconds) {
                t.SetDelay(seconds);
                return t.shared_from_this();
              })
      .method("SetUpdate",
              [](Tween& t, bool realTime) {
                t.SetUpdate(realTime);
                return t.shared_from_this();
              })
      .method("SetId",
              [](Tween& t, VarArgs args) {
                if (args.count() < 1) throw std::invalid_argument("SetId needs an id");
                const TargetOrId key = target_or_id(args.L, args.first);
                if (key.id.empty()) throw std::invalid_argument("the id is a string or a number");
                t.SetId(key.id);
                return t.shared_from_this();
              })
      .method("OnComplete",
              [](Tween& t, LuaFunction fn) {
                t.OnComplete(callback(fn, "OnComplete"));
                return t.shared_from_this();
              })
      .method("OnUpdate",
              [](Tween& t, LuaFunction fn) {
                t.OnUpdate(callback(fn, "OnUpdate"));
                return t.shared_from_this();
              })
      .method("Pause",
              [](Tween& t) {
                t.Pause();
                return t.shared_from_this();
              })
      .method("Play",
              [](Tween& t) {
                t.Play();
                return t.shared_from_this();
              })
      .method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
      .method("Complete", [](Tween& t) { t.Complete(); })
      .method("IsActive", &Tween::IsActive)
      .method("IsPlaying", &Tween::IsPlaying)
      .method("IsComplete", &Tween::IsComplete)
      .method("Duration",
              [](const Tween& t, std::optional<bool> includeLoops) {
                return includeLoops.value_or(true) ? t.FullDuration() - t.delay() : static_cast<double>(t.Duration());
              })
      .method("Elapsed", &Tween::Elapsed)
      .method("CompletedLoops", &Tween::CompletedLoops);

  b.Class<Sequence, Tween>("DG.Tweening.Sequence")
      .method("Append",
              [](Sequence& s, TweenPtr t) {
                s.Append(t);
                return s.shared_from_this();
              })
      .method("Join",
              [](Sequence& s, TweenPtr t) {
                s.Join(t);
                return s.shared_from_this();
              })
      .method("Insert",
              [](Sequence& s, float at, TweenPtr t) {
                s.Insert(at, t);
                return s.shared_from_this();
              })
      .method("AppendInterval",
              [](Sequence& s, float seconds) {
                s.AppendInterval(seconds);
                return s.shared_from_this();
              })
      .method("AppendCallback",
              [](Sequence& s, LuaFunction fn) {
                s.AppendCallback(callback(fn, "AppendCallback"));
                return s.shared_from_this();
              })
      .method("InsertCallback", [](Sequence& s, float at, LuaFunction fn) {
        s.InsertCallback(at, callback(fn, "InsertCallback"));
        return s.shared_from_this();
      });

  b.Static("DG.Tweening.DOTween")
      .function("To", &to)
      .function("Sequence", [] { return std::static_pointer_cast<Tween>(manager().NewSequence()); })
      .function("Kill",
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Kill needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  return manager().Kill(key.target, key.id, optional_bool(args, 1));
                })
      .function("Complete",
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Complete needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  return manager().Complete(key.target, key.id);
                })
      .function("Pause",
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Pause needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  return manager().Pause(key.target, key.id);
                })
      .function("Play",
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Play needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  return manager().Play(key.target, key.id);
                })
      .function("KillAll", [](std::optional<bool> complete) { return manager().KillAll(complete.value_or(false)); })
      .function("TotalPlayingTweens", [] { return static_cast<int64_t>(manager().ActiveCount()); });
}

// The shortcuts, each with the object first: as functions of a static table, and as methods of
// the bound classes that are (or derive from) the object's class.
TweenPtr do_move(engine::Transform& t, Vector3 end, float duration) { return engine::DOMove(t, end, duration); }
TweenPtr do_local_move(engine::Transform& t, Vector3 end, float duration) {
  return engine::DOLocalMove(t, end, duration);
}
TweenPtr do_scale(engine::Transform& t, VarArgs rest) {
  if (rest.count() < 2) throw std::invalid_argument("DOScale needs a scale and a duration");
  return engine::DOScale(t, scale_of(rest.L, rest.first), seconds_at(rest.L, rest.first + 1));
}
TweenPtr do_punch_scale(engine::Transform& t, Vector3 punch, float duration, std::optional<int32_t> vibrato,
                        std::optional<float> elasticity) {
  return engine::DOPunchScale(t, punch, duration, vibrato.value_or(10), elasticity.value_or(1));
}
TweenPtr do_fade(engine::Graphic& g, float alpha, float duration) { return engine::DOFade(g, alpha, duration); }

template <class T>
void add_method(lua_State* L, const char* name, const char* qualified, auto f) {
  bridge::push_bound<T>(L, qualified, f);
  bridge::add_instance_member(L, bridge::type_of<T>(), "__methods", name);
}

template <class T>
void transform_shortcuts(lua_State* L) {
  add_method<T>(L, "DOMove", "DG.Tweening.ShortcutExtensions.DOMove", &do_move);
  add_method<T>(L, "DOLocalMove", "DG.Tweening.ShortcutExtensions.DOLocalMove", &do_local_move);
  add_method<T>(L, "DOScale", "DG.Tweening.ShortcutExtensions.DOScale", &do_scale);
  add_method<T>(L, "DOPunchScale", "DG.Tweening.ShortcutExtensions.DOPunchScale", &do_punch_scale);
}

void bind_shortcuts(Binder& b) {
  b.Static("DG.Tweening.ShortcutExtensions")
      .function("DOMove", &do_move)
      .function("DOLocalMove", &do_local_move)
      .function("DOScale", &do_scale)
      .function("DOPunchScale", &do_punch_scale);
  b.Static("DG.Tweening.DOTweenModuleUI").function("DOFade", &do_fade);
  // Derived classes copied their base's methods when they were bound, so each gets its own.
  lua_State* L = b.state();
  transform_shortcuts<engine::Transform>(L);
  transform_shortcuts<engine::RectTransform>(L);
  add_method<engine::Graphic>(L, "DOFade", "DG.Tweening.DOTweenModuleUI.DOFade", &do_fade);
  add_method<engine::Image>(L, "DOFade", "DG.Tweening.DOTweenModuleUI.DOFade", &do_fade);
  add_method<engine::Text>(L, "DOFade", "DG.Tweening.DOTweenModuleUI.DOFade", &do_fade);
}

}  // namespace

void BindTween(Binder& b) {
  bind_tweens(b);
  bind_shortcuts(b);
}

}  // namespace kel::bindings
