// Tweens as game scripts use them, in real Lua on a stepped clock: DOTween.To over a getter and a
// setter for each value kind, the settings chained, Kill/Complete/Pause/Play by id and by
// object, sequences, the shortcuts as methods and as functions, and the errors scripts get.
#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// Steps tweens at 30 frames a second of manual time. Scripts see `box` and `image`, two components
// of one object on the canvas, and `plain`, the transform of an object made apart from it. Globals
// such as T last between RunLua calls, so a test can set up tweens in one script and check them in
// a later one after some frames.
class TweenBindings : public ::testing::Test {
 protected:
  // `env` is declared last and so destroyed first, before the runtime whose objects its globals
  // refer to.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  K4Engine::LuaEnv env;

  void SetUp() override {
    rt.set_frontend(&screen);
    auto& canvas = kel::test::make_canvas(rt);
    auto& rect = kel::test::make_rect(rt, "Box", canvas, kel::test::at({0, 0}, {10, 4}));
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    env.Global().Set("box", &rect);
    env.Global().Set("image", &image);
    env.Global().Set("plain", &rt.CreateGameObject("Plain").transform());
    RunLua(env, "T = host.DG.Tweening");
  }
  // Takes n separate steps rather than one long one, so updates and callbacks run frame by frame;
  // 30 frames make one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.step(1.0 / 30);
  }
};

TEST_F(TweenBindings, ToDrivesEveryValueKindThroughTheScriptsGetterAndSetter) {
  RunLua(env, R"lua(
    local V3, V2, C = host.engine.Vector3, host.engine.Vector2, host.engine.Color
    values = {n = 0, v2 = V2(0, 0), v3 = V3(0, 0, 0), c = C(0, 0, 0, 1)}
    ends = {n = 8, v2 = V2(4, -4), v3 = V3(1, 2, 3), c = C(1, 0.5, 0, 1)}
    done = {}
    for key, target in pairs(ends) do
      T.DOTween.To(function() return values[key] end, function(v) values[key] = v end, target, 1)
        :SetEase(T.Ease.Linear):OnComplete(function() done[#done + 1] = key end)
    end
  )lua");
  // Half of the one-second duration with linear ease, so each value is halfway: n goes from 0 to 8
  // and stands at 4, v2.y from 0 to -4 at -2, c.g from 0 to 0.5 at 0.25.
  frames(15);
  RunLua(env, R"lua(
    assert(math.abs(values.n - 4) < 1e-3, values.n)
    assert(math.abs(values.v2.x - 2) < 1e-3 and math.abs(values.v2.y + 2) < 1e-3)
    assert(math.abs(values.v3.z - 1.5) < 1e-3)
    assert(math.abs(values.c.g - 0.25) < 1e-3 and values.c.a == 1)
    assert(#done == 0)
  )lua");
  // At the end the values are compared exactly, so the last update must set the end value itself
  // and not a rounded result near it. The callbacks are only counted, because pairs() visits the
  // keys in no fixed order.
  frames(15);
  RunLua(env, R"lua(
    assert(values.n == 8 and values.v3 == ends.v3 and values.v2 == ends.v2 and values.c == ends.c)
    assert(#done == 4, #done)
  )lua");
}

TEST_F(TweenBindings, TheDefaultIsOutQuadOnGameTimeAndSetUpdateMovesToRealTime) {
  RunLua(env, R"lua(
    game, real = 0, 0
    T.DOTween.To(function() return game end, function(v) game = v end, 1, 1)
    T.DOTween.To(function() return real end, function(v) real = v end, 1, 1):SetUpdate(true)
  )lua");
  // Set after both tweens were made, so the scale has to act on running tweens, and only on the
  // one left on game time.
  rt.set_time_scale(0.5);
  frames(30);  // one real second: half a second of game time
  RunLua(env, R"lua(
    assert(math.abs(game - 0.75) < 1e-3, game)  -- out-quad at a half: 1 - 0.5^2
    assert(real == 1, real)
  )lua");
}

// Complete works without a frame: x jumps to 10, the callback runs and the tween becomes inactive
// inside the call. A shortcut's tween can be found by the object it was called on, as with
// Pause(box). TotalPlayingTweens counts paused tweens too: with box paused and plain moving it is
// still 2.
TEST_F(TweenBindings, KillCompletePauseAndPlayFindTweensByIdOrObject) {
  RunLua(env, R"lua(
    x, finished = 0, 0
    local t = T.DOTween.To(function() return x end, function(v) x = v end, 10, 1)
    assert(t:SetId("bar") == t)  -- settings chain on the same tween
    t:OnComplete(function() finished = finished + 1 end)
    assert(T.DOTween.Complete("bar") == 1)
    assert(x == 10 and finished == 1 and not t:IsActive())
    box:DOScale(3, 1)
    plain:DOLocalMove(host.engine.Vector3(5, 0, 0), 1):SetId(7)
    assert(T.DOTween.Pause(box) == 1)
    assert(T.DOTween.TotalPlayingTweens() == 2)
  )lua");
  // The paused scale must not move while the other tween does. After that, the `true` in Kill(7,
  // true) completes the tween before removing it, which is why plain lands on 5 from halfway; an
  // id that matches nothing gives 0, not an error.
  frames(15);
  RunLua(env, R"lua(
    assert(box.localScale.x == 1)
    assert(plain.localPosition.x > 0)
    assert(T.DOTween.Kill(7, true) == 1)
    assert(plain.localPosition.x == 5)
    assert(T.DOTween.Play(box) == 1)
    assert(T.DOTween.Kill("nothing") == 0)
    assert(T.DOTween.KillAll() == 1)
    assert(T.DOTween.TotalPlayingTweens() == 0)
  )lua");
}

// The timeline: the move and the joined fade fill 0 to 0.5, the callback sits at 0.5, the interval
// runs to 0.75 and the scale to 1. InsertCallback takes an absolute time, 0.1, so it comes first
// although it was added last, and it doesn't lengthen the sequence.
TEST_F(TweenBindings, SequencesRunTweensAndCallbacksInTimelineOrder) {
  RunLua(env, R"lua(
    log = {}
    local function note(s) return function() log[#log + 1] = s end end
    local s = T.DOTween.Sequence()
    s:Append(box:DOLocalMove(host.engine.Vector3(10, 0, 0), 0.5):OnComplete(note("moved")))
     :Join(image:DOFade(0, 0.5))
     :AppendCallback(note("callback"))
     :AppendInterval(0.25)
     :Append(box:DOScale(2, 0.25):SetEase(T.Ease.Linear))
     :InsertCallback(0.1, note("early"))
    s:OnComplete(note("all"))
    assert(s:Duration() == 1, s:Duration())
  )lua");
  // 20 frames are about 0.67 seconds, inside the interval: the move, fade and callback are over
  // and the scale hasn't begun. The move's own OnComplete comes before the callback at the same
  // time.
  frames(20);
  RunLua(env, R"lua(
    assert(table.concat(log, ",") == "early,moved,callback", table.concat(log, ","))
    assert(image.color.a == 0)
    assert(box.localScale.x == 1)
  )lua");
  frames(10);
  RunLua(env, R"lua(
    assert(box.localScale.x == 2, box.localScale.x)
    assert(log[#log] == "all")
  )lua");
}

TEST_F(TweenBindings, ThePunchScaleShortcutReturnsToTheStartScale) {
  RunLua(env, R"lua(
    largest = 1
    T.ShortcutExtensions.DOPunchScale(box, host.engine.Vector3(0.5, 0.5, 0), 0.5, 10, 1)
      :OnUpdate(function() largest = math.max(largest, box.localScale.x) end)
  )lua");
  // The punch lasts 15 frames, so these run past its end. `largest` proves that the scale really
  // moved, since a tween that did nothing would also finish at 1.
  frames(20);
  RunLua(env, "assert(largest > 1.2, largest); assert(box.localScale.x == 1)");
}

TEST_F(TweenBindings, BadArgumentsAreClearErrorsAndAFailingCallbackEndsItsTween) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"T.DOTween.To(function() return 0 end, function() end, 'far', 1)",
       "the end value is a number, a Vector2, a Vector3 or a Color"},
      {"T.DOTween.To(function() return 0 end, function() end, 1)", "To needs an end value and a duration"},
      {"box:DOScale(2, 1):SetEase(99)", "no such ease 99 (see DG.Tweening.Ease)"},
      {"box:DOScale(2, 1):SetLoops(2, 5)", "the loop type is 0 to 2"},
      {"box:DOScale('big', 1)", "the scale is a number or a Vector3"},
      {"T.DOTween.Kill({})", "a target object, a string id or a number id is needed"},
      {"local s = T.DOTween.Sequence(); local t = box:DOScale(2, 1); s:Append(t); s:Append(t)",
       "the tween is in a sequence already"},
  };
  // The cases share one interpreter, so each error must also leave it able to run the next.
  for (const auto& c : cases) {
    const std::string error = LuaError(env, c.code);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
  }
  engine::LogCapture log;
  RunLua(env, R"lua(
    calls = 0
    bad = T.DOTween.To(function() return 0 end, function() end, 1, 1)
      :OnUpdate(function() calls = calls + 1; error("broken update") end)
  )lua");
  // A single call in five frames shows that the first error ended the tween; it is logged, not
  // raised into the stepping code.
  frames(5);
  RunLua(env, "assert(calls == 1, calls); assert(not bad:IsActive())");
  EXPECT_TRUE(log.contains("Tween: a callback failed")) << log.text();
  EXPECT_TRUE(log.contains("broken update")) << log.text();
}

TEST_F(TweenBindings, ATweenOfADestroyedObjectEndsQuietly) {
  RunLua(env, R"lua(
    ended = false
    fading = image:DOFade(0, 1):OnComplete(function() ended = true end)
  )lua");
  frames(3);
  // This relies on the fixture's image being the first one found. Another Image added in SetUp
  // could make it destroy the wrong object and leave the fade running.
  rt.DestroyImmediate(&rt.FindObjectsOfType<engine::Image>().front()->gameObject());
  // 43 frames in all pass the fade's 30, so a tween still alive would have completed and set
  // `ended`.
  frames(40);
  RunLua(env, "assert(not ended); assert(not fading:IsActive())");
}

}  // namespace
