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

// Looks the manager up anew on every call, since it belongs to the engine instance that is current
// at that moment; a reference kept from an earlier instance would name the wrong manager. The
// DOTween functions all reach their tweens through here, so without a running instance they throw.
engine::TweenManager& manager() {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) throw std::runtime_error("tweens need a running engine instance");
  return engine::TweenManager::of(*rt);
}

// A script function as a tween callback: its failure reaches the tween manager, which reports it
// and ends the tween. A function whose interpreter is gone is skipped.
std::function<void()> callback(const LuaFunction& fn, const char* what) {
  // A missing function throws at the call that sets it, where the script can see the mistake, and
  // not when the tween fires. The parameter what is the method's name for the message, as in
  // "OnUpdate needs a function".
  if (fn.empty()) throw std::invalid_argument(std::string(what) + " needs a function");
  return [fn] {
    // The test is made when the tween fires, not when the callback is set, because the interpreter
    // can go away in between. Errors from Call are deliberately left to pass through.
    if (fn.live()) fn.Call<void>();
  };
}

// The key a script gives Kill, Complete, Pause and Play (and SetId): a host object stands for
// itself, a string or a number is an id.
struct TargetOrId {
  // target_or_id fills one of the two and leaves the other at its default: target for a host
  // object, id for a string or a number. The pointer is a key and owns nothing.
  const void* target = nullptr;
  std::string id;
};

// Turns the Lua value at idx into a key. Values that cannot name a tween, such as nil, a boolean
// or a plain table, throw, so a misspelt variable gives an error instead of a call that quietly
// finds nothing.
TargetOrId target_or_id(lua_State* L, int idx) {
  TargetOrId key;
  if (bridge::Box* b = bridge::to_box(L, idx)) {
    // A live engine object is reduced to its engine::Object address. The key is a void pointer,
    // and C++ does not promise that a base part has the same address as the whole object, so all
    // classes have to agree on one base. Any other box is keyed by the pointer it stores.
    if (engine::Object* o = bridge::box_alive(*b) ? bridge::box_cast<engine::Object>(*b) : nullptr) {
      key.target = o;
    } else {
      key.target = b->ptr;
    }
    return key;
  }
  if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER) {
    size_t n = 0;
    // lua_tolstring turns a number into its text, so SetId(7) and Kill("7") mean the same tween.
    // The conversion changes the value in its stack slot, which is the call's own argument and not
    // the script's variable.
    const char* s = lua_tolstring(L, idx, &n);
    key.id.assign(s, n);
    return key;
  }
  throw std::invalid_argument("a target object, a string id or a number id is needed");
}

// offset counts from the first variable argument, so Kill passes 1 for its second one. A missing
// argument and nil both give false; by Lua's rule the number 0 counts as true.
bool optional_bool(const VarArgs& args, int offset) {
  const int idx = args.first + offset;
  return lua_gettop(args.L) >= idx && lua_toboolean(args.L, idx);
}

// V is the type of the end value, and it fixes the rest: the getter's result is read as a V and
// the setter is called with one. A tween to a Vector3 therefore needs a getter that returns a
// Vector3. The two functions are copied into the lambdas, so they stay referenced for as long as
// the tween keeps those.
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
  // rest begins after the getter and the setter, so these are the stack slots of endValue and
  // duration. They are only read once the count test below has shown that both exist.
  const int end = rest.first, time = rest.first + 1;
  if (rest.count() < 2) throw std::invalid_argument("To needs an end value and a duration");
  // lua_isnumber also takes a numeric string, so a duration of "0.5" is accepted. The end value is
  // tested by lua_type instead: "5" is not a number there and ends in the error at the bottom.
  if (!lua_isnumber(L, time)) throw std::invalid_argument("the duration is a number of seconds");
  const auto duration = static_cast<float>(lua_tonumber(L, time));
  // A plain number is tweened as a float: To(getter, setter, 10, 2) runs from the getter's value
  // to 10 in 2 seconds.
  if (lua_type(L, end) == LUA_TNUMBER)
    return to_value(getter, setter, static_cast<float>(lua_tonumber(L, end)), duration);
  // The class of the host object decides V. The value is copied out, so changing the vector
  // afterwards does not move the tween's end. Supporting another value type takes a line here;
  // until then its objects fall to the error below.
  if (bridge::Box* b = bridge::to_box(L, end)) {
    if (auto* v = bridge::box_cast<Vector3>(*b)) return to_value(getter, setter, *v, duration);
    if (auto* v = bridge::box_cast<Vector2>(*b)) return to_value(getter, setter, *v, duration);
    if (auto* c = bridge::box_cast<Color>(*b)) return to_value(getter, setter, *c, duration);
  }
  throw std::invalid_argument("the end value is a number, a Vector2, a Vector3 or a Color");
}

// Reads a scale in either form: the number 2 becomes (2, 2, 2), and a Vector3 is copied as it is.
// A numeric string is refused, since lua_type calls it a string.
Vector3 scale_of(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TNUMBER) {
    const auto s = static_cast<float>(lua_tonumber(L, idx));
    return {s, s, s};
  }
  if (bridge::Box* b = bridge::to_box(L, idx))
    if (auto* v = bridge::box_cast<Vector3>(*b)) return *v;
  throw std::invalid_argument("the scale is a number or a Vector3");
}

// Accepts what lua_isnumber accepts, a numeric string included, just as To does for its duration.
float seconds_at(lua_State* L, int idx) {
  if (!lua_isnumber(L, idx)) throw std::invalid_argument("the duration is a number of seconds");
  return static_cast<float>(lua_tonumber(L, idx));
}

// The tween methods are thin: they check arguments, fill in defaults, pass them to the engine and,
// for the settings, return shared_from_this(). That gives the script another hold on the same
// tween and not a new one, and it works only for tweens already owned by a shared_ptr, which is
// how To, Sequence and the shortcuts hand them out.
void bind_tweens(Binder& b) {
  b.Enum<engine::Ease>(
      "DG.Tweening.Ease",
      "The easing curves a tween's progress can follow (Tween:SetEase); Unset is the default (OutQuad).",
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
  b.Enum<engine::LoopType>("DG.Tweening.LoopType",
                           "How a looping tween runs each loop: Restart from the start, Yoyo back and forth, "
                           "Incremental on from where the last ended.",
                           {{"Restart", engine::LoopType::Restart},
                            {"Yoyo", engine::LoopType::Yoyo},
                            {"Incremental", engine::LoopType::Incremental}});

  // The settings return the tween itself, so they chain as in t:SetEase(...):SetLoops(...).
  b.Class<Tween>("DG.Tweening.Tween",
                 "A running change of a value over time, made by DOTween.To or a shortcut such as transform:DOMove; "
                 "its settings return the tween, so they chain.")
      .method("SetEase", {"Sets the easing curve (a DG.Tweening.Ease value); returns the tween.", "ease"},
              [](Tween& t, int32_t ease) {
                // An ease arrives as a plain integer, so it is checked before the cast; kLastEase
                // itself is allowed. A curve added at the end needs both that limit raised and a
                // pair in the list above.
                if (ease < 0 || ease > engine::kLastEase)
                  throw std::invalid_argument("no such ease " + std::to_string(ease) + " (see DG.Tweening.Ease)");
                t.SetEase(static_cast<engine::Ease>(ease));
                return t.shared_from_this();
              })
      .method("SetLoops",
              {"Runs the tween loops times (-1: for ever), each loop as loopType says (a DG.Tweening.LoopType value, "
               "Restart when left out); returns the tween.",
               "loops, loopType"},
              [](Tween& t, int loops, std::optional<int32_t> type) {
                // 0 stands for Restart, the type used when none is given. The limits match the
                // three loop types listed above, so 3 throws before the cast can make a value that
                // is none of the enumerators.
                const int32_t kind = type.value_or(0);
                if (kind < 0 || kind > 2)
                  throw std::invalid_argument("the loop type is 0 to 2 (see DG.Tweening.LoopType)");
                t.SetLoops(loops, static_cast<engine::LoopType>(kind));
                return t.shared_from_this();
              })
      .method("SetDelay",
              {"Waits that many seconds before starting (the start value is read then); returns the tween.", "seconds"},
              [](Tween& t, float seconds) {
                t.SetDelay(seconds);
                return t.shared_from_this();
              })
      .method("SetUpdate",
              {"With true, runs on real time, unaffected by the time scale; else on scaled game time (the default); "
               "returns the tween.",
               "realTime"},
              [](Tween& t, bool realTime) {
                t.SetUpdate(realTime);
                return t.shared_from_this();
              })
      .method("SetId",
              {"Gives the tween an id (a string or a number) that DOTween.Kill, Complete, Pause and Play find it by; "
               "returns the tween.",
               "id: string|number"},
              [](Tween& t, VarArgs args) {
                if (args.count() < 1) throw std::invalid_argument("SetId needs an id");
                // target_or_id also accepts a host object, which SetId cannot use. In that case
                // the id stays empty, and the next test turns it into an error.
                const TargetOrId key = target_or_id(args.L, args.first);
                if (key.id.empty()) throw std::invalid_argument("the id is a string or a number");
                t.SetId(key.id);
                return t.shared_from_this();
              })
      .method("OnComplete", {"Calls f() once when the tween reaches its end; returns the tween.", "f"},
              [](Tween& t, LuaFunction fn) {
                // The function is wrapped before the tween is touched, so a call without a
                // function throws and leaves the tween's callback as it was.
                t.OnComplete(callback(fn, "OnComplete"));
                return t.shared_from_this();
              })
      .method("OnUpdate", {"Calls f() every time the tween changes its value; returns the tween.", "f"},
              [](Tween& t, LuaFunction fn) {
                t.OnUpdate(callback(fn, "OnUpdate"));
                return t.shared_from_this();
              })
      .method("Pause", "Stops the tween where it is until Play; returns the tween.",
              [](Tween& t) {
                t.Pause();
                return t.shared_from_this();
              })
      .method("Play", "Lets a paused tween go on; returns the tween.",
              [](Tween& t) {
                t.Play();
                return t.shared_from_this();
              })
      .method(
          "Kill",
          {"Stops the tween for good where it is; with complete true, first jumps it to its end and calls OnComplete.",
           "complete"},
          [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
      .method("Complete",
              "Jumps to the end (of the current loop, for endless loops), calls OnUpdate and OnComplete, and ends the "
              "tween.",
              [](Tween& t) { t.Complete(); })
      .method("IsActive", "Whether the tween is still alive: neither killed nor finished.", &Tween::IsActive)
      .method("IsPlaying", "Whether the tween is running: neither killed, paused nor complete.", &Tween::IsPlaying)
      .method("IsComplete", "Whether the tween has reached its end.", &Tween::IsComplete)
      .method("Duration",
              {"The tween's length in seconds: every loop (endless loops count once) when includeLoops is true or left "
               "out, else one loop; the delay is not counted.",
               "includeLoops"},
              [](const Tween& t, std::optional<bool> includeLoops) {
                // FullDuration counts the delay in, so it is taken off: three loops of 2 seconds
                // after a delay of 1 second give 7 - 1 = 6. With includeLoops false the same tween
                // gives 2.
                return includeLoops.value_or(true) ? t.FullDuration() - t.delay() : static_cast<double>(t.Duration());
              })
      .method("Elapsed", "Seconds since the tween was made, its delay included.", &Tween::Elapsed)
      .method("CompletedLoops", "How many loops the tween has finished.", &Tween::CompletedLoops);

  // Tween is named as the base so that a sequence has a tween's settings and callbacks as well.
  // The placing methods return the sequence and not the tween placed in it, so calls can follow
  // one another: Append(a) with a lasting 2 seconds, Join(b) with b no longer than a, then
  // Append(c) starts a and b at 0 and c at 2.
  b.Class<Sequence, Tween>("DG.Tweening.Sequence",
                           "Tweens and callbacks placed on one timeline and run as one tween (its ease is Linear "
                           "unless set); a tween placed in it is advanced by the sequence alone.")
      .method("Append",
              {"Places a tween after everything placed so far; returns the sequence. A tween already in a sequence or "
               "killed is an error.",
               "tween"},
              [](Sequence& s, TweenPtr t) {
                s.Append(t);
                return s.shared_from_this();
              })
      .method("Join",
              {"Places a tween to start with the tween appended or inserted last (at 0 when there is none); returns "
               "the sequence.",
               "tween"},
              [](Sequence& s, TweenPtr t) {
                s.Join(t);
                return s.shared_from_this();
              })
      .method("Insert",
              {"Places a tween at that many seconds from the sequence's start; returns the sequence.", "at, tween"},
              [](Sequence& s, float at, TweenPtr t) {
                s.Insert(at, t);
                return s.shared_from_this();
              })
      .method("AppendInterval",
              {"Places an empty stretch of that many seconds after everything placed so far; returns the sequence.",
               "seconds"},
              [](Sequence& s, float seconds) {
                s.AppendInterval(seconds);
                return s.shared_from_this();
              })
      .method("AppendCallback", {"Places a call of f() after everything placed so far; returns the sequence.", "f"},
              [](Sequence& s, LuaFunction fn) {
                // As with OnComplete, a missing function is refused before the timeline changes.
                s.AppendCallback(callback(fn, "AppendCallback"));
                return s.shared_from_this();
              })
      .method("InsertCallback",
              {"Places a call of f() at that many seconds from the sequence's start; returns the sequence.", "at, f"},
              [](Sequence& s, float at, LuaFunction fn) {
                s.InsertCallback(at, callback(fn, "InsertCallback"));
                return s.shared_from_this();
              });

  // Kill, Complete, Pause and Play share one pattern: a count test, since a missing argument has
  // no stack slot of its own to read, then target_or_id, then the manager with both halves of the
  // key. The number returned is the manager's, so 0 tells a script that nothing was reached.
  b.Static("DG.Tweening.DOTween",
           "Makes and finds tweens: To over a getter and a setter, Sequence, and Kill, Complete, Pause and Play by "
           "target object or id.")
      .function("To",
                {"A tween from getter() to endValue over duration seconds, calling setter(value) each frame; the end "
                 "value (a number, Vector2, Vector3 or Color) picks the kind of value.",
                 "getter: fun(): any, setter: fun(value: any), endValue: "
                 "number|engine.Vector2|engine.Vector3|engine.Color, duration: number"},
                &to)
      .function("Sequence", "A new empty sequence, started from the next frame.",
                [] { return std::static_pointer_cast<Tween>(manager().NewSequence()); })
      .function("Kill",
                {"Kills the tweens of a target object or with an id (a string or a number), first completing them when "
                 "complete is true; returns how many it reached.",
                 "targetOrId: any, complete: boolean?"},
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Kill needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  // Kill(obj) gives false for the second argument and stops the tweens where they
                  // are; Kill(obj, true) completes them first.
                  return manager().Kill(key.target, key.id, optional_bool(args, 1));
                })
      .function(
          "Complete",
          {"Completes the tweens of a target object or with an id; returns how many it reached.", "targetOrId: any"},
          [](VarArgs args) {
            if (args.count() < 1) throw std::invalid_argument("Complete needs a target or an id");
            const TargetOrId key = target_or_id(args.L, args.first);
            return manager().Complete(key.target, key.id);
          })
      .function("Pause",
                {"Pauses the tweens of a target object or with an id; returns how many it reached.", "targetOrId: any"},
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Pause needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  return manager().Pause(key.target, key.id);
                })
      .function("Play",
                {"Lets the paused tweens of a target object or with an id go on; returns how many it reached.",
                 "targetOrId: any"},
                [](VarArgs args) {
                  if (args.count() < 1) throw std::invalid_argument("Play needs a target or an id");
                  const TargetOrId key = target_or_id(args.L, args.first);
                  return manager().Play(key.target, key.id);
                })
      .function(
          "KillAll",
          {"Kills every tween, first completing them when complete is true; returns how many it reached.", "complete"},
          [](std::optional<bool> complete) { return manager().KillAll(complete.value_or(false)); })
      .function("TotalPlayingTweens", "The number of tweens alive and not in a sequence, paused ones included.",
                [] { return static_cast<int64_t>(manager().ActiveCount()); });
}

// The shortcuts, each with the object first: as functions of a static table, and as methods of
// the bound classes that are (or derive from) the object's class.
TweenPtr do_move(engine::Transform& t, Vector3 end, float duration) { return engine::DOMove(t, end, duration); }
TweenPtr do_local_move(engine::Transform& t, Vector3 end, float duration) {
  return engine::DOLocalMove(t, end, duration);
}
// The scale can be a number or a Vector3, so the arguments are taken raw. rest.first is the one
// after the transform both in transform:DOScale(2, 0.5) and in
// ShortcutExtensions.DOScale(transform, 2, 0.5), because Lua's colon call passes the object as the
// first argument too.
TweenPtr do_scale(engine::Transform& t, VarArgs rest) {
  if (rest.count() < 2) throw std::invalid_argument("DOScale needs a scale and a duration");
  return engine::DOScale(t, scale_of(rest.L, rest.first), seconds_at(rest.L, rest.first + 1));
}
TweenPtr do_punch_scale(engine::Transform& t, Vector3 punch, float duration, std::optional<int32_t> vibrato,
                        std::optional<float> elasticity) {
  // Arguments left out become a vibrato of 10 and an elasticity of 1. A given 0 is passed on,
  // since value_or looks at presence and not at the value.
  return engine::DOPunchScale(t, punch, duration, vibrato.value_or(10), elasticity.value_or(1));
}
TweenPtr do_fade(engine::Graphic& g, float alpha, float duration) { return engine::DOFade(g, alpha, duration); }

// A shortcut added as a method of an already bound class, and recorded in the reference with it.
template <class T, class F>
void add_method(Binder& b, const char* type, const char* name, const char* qualified, const bridge::Doc& doc, F f) {
  // T is the class that gets the method, and the first parameter of f can be a base of T: do_move
  // takes a Transform and is added to RectTransform too. type must be the script name T was bound
  // under, as nothing here compares the two.
  lua_State* L = b.state();
  bridge::push_bound<T>(L, qualified, f);
  bridge::add_instance_member(L, bridge::type_of<T>(), "__methods", name);
  // Without a catalog just the reference entry is left out; the method itself has been added by
  // then.
  if (bridge::ApiCatalog* api = b.catalog())
    bridge::record_member(&api->type(type, bridge::ApiType::Kind::Class), bridge::ApiMember::Kind::Method, name, doc,
                          bridge::call_shape<F, 1>());
}

// The same function pointers go into the static table ShortcutExtensions, so both ways of calling
// behave alike. A new transform shortcut needs an entry in each place.
template <class T>
void transform_shortcuts(Binder& b, const char* type) {
  add_method<T>(b, type, "DOMove", "DG.Tweening.ShortcutExtensions.DOMove",
                {"A tween of the world position to endValue over duration seconds.", "endValue, duration"}, &do_move);
  add_method<T>(b, type, "DOLocalMove", "DG.Tweening.ShortcutExtensions.DOLocalMove",
                {"A tween of the local position to endValue over duration seconds.", "endValue, duration"},
                &do_local_move);
  add_method<T>(b, type, "DOScale", "DG.Tweening.ShortcutExtensions.DOScale",
                {"A tween of the local scale to a scale (a number for all three axes, or a Vector3) over duration "
                 "seconds.",
                 "endValue: number|engine.Vector3, duration: number"},
                &do_scale);
  add_method<T>(b, type, "DOPunchScale", "DG.Tweening.ShortcutExtensions.DOPunchScale",
                {"Punches the scale by punch and back around the scale it had over duration seconds, with vibrato "
                 "strokes a second (10) and each stroke back past the start scaled by elasticity (0 to 1, default 1).",
                 "punch, duration, vibrato, elasticity"},
                &do_punch_scale);
}

// do_fade takes a Graphic, so T has to be Graphic or a class derived from it.
template <class T>
void fade_shortcut(Binder& b, const char* type) {
  add_method<T>(b, type, "DOFade", "DG.Tweening.DOTweenModuleUI.DOFade",
                {"A tween of the colour's alpha to alpha over duration seconds.", "alpha, duration"}, &do_fade);
}

void bind_shortcuts(Binder& b) {
  // The parameter texts here name the object first, while those given to add_method leave it out,
  // because a script that calls with a colon does not write it.
  b.Static("DG.Tweening.ShortcutExtensions",
           "The transform tweens, as functions with the transform first; transforms also have them as methods "
           "(transform:DOMove(...)). A tween ends with its object.")
      .function("DOMove",
                {"A tween of the transform's world position to endValue over duration seconds.",
                 "transform, endValue, duration"},
                &do_move)
      .function("DOLocalMove",
                {"A tween of the transform's local position to endValue over duration seconds.",
                 "transform, endValue, duration"},
                &do_local_move)
      .function("DOScale",
                {"A tween of the transform's local scale to a scale (a number for all three axes, or a Vector3) over "
                 "duration seconds.",
                 "transform: engine.Transform, endValue: number|engine.Vector3, duration: number"},
                &do_scale)
      .function("DOPunchScale",
                {"Punches the scale by punch and back around the scale it had over duration seconds, with vibrato "
                 "strokes a second (10) and each stroke back past the start scaled by elasticity (0 to 1, default 1).",
                 "transform, punch, duration, vibrato, elasticity"},
                &do_punch_scale);
  b.Static("DG.Tweening.DOTweenModuleUI",
           "The graphic tweens, as functions with the graphic first; graphics also have them as methods "
           "(image:DOFade(0, 0.5)).")
      .function("DOFade",
                {"A tween of the graphic's colour alpha to alpha over duration seconds.", "graphic, alpha, duration"},
                &do_fade);
  // Derived classes copied their base's methods when they were bound, so each gets its own.
  transform_shortcuts<engine::Transform>(b, "engine.Transform");
  transform_shortcuts<engine::RectTransform>(b, "engine.RectTransform");
  fade_shortcut<engine::Graphic>(b, "engine.Graphic");
  fade_shortcut<engine::Image>(b, "engine.Image");
  // Another class derived from Graphic and bound before this point needs a line of its own here;
  // without it DOFade would serve its objects only as a function of DOTweenModuleUI.
  fade_shortcut<engine::Text>(b, "engine.Text");
}

}  // namespace

// Must run after the engine's Transform, RectTransform, Graphic, Image and Text are bound, since
// bind_shortcuts adds methods to those classes and does not create them.
void BindTween(Binder& b) {
  bind_tweens(b);
  bind_shortcuts(b);
}

}  // namespace kel::bindings
