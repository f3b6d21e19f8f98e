/*
 * Starts tweens whose getters and setters reach their object through a Ref, so a step that runs
 * after the object is gone reads a fallback value and writes nothing. Each shortcut takes the
 * tween manager from the object's own runtime, creates the tween there and then sets the object as
 * its target. The moves and the scale share one helper and differ just in the property they touch,
 * while the punch and the fade build their own getter and setter.
 */
#include "engine/tween/tween_shortcuts.h"

#include "engine/object/game_object.h"
#include "engine/object/runtime.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// `get` and `set` receive a live object: the Ref is tested here before either is called, so the
// lambdas passed in need no check of their own.
template <class T, class Get, class Set>
std::shared_ptr<TweenerOf<Vector3>> vector_tween(T& object, Vector3 end, float duration, Get get, Set set) {
  Ref<T> ref(&object);
  TweenManager& tweens = TweenManager::of(object.gameObject().runtime());
  auto tween = tweens.To<Vector3>([ref, get] { return ref ? get(*ref) : Vector3{}; },
                                  [ref, set](Vector3 v) {
                                    if (T* o = ref.get()) set(*o, v);
                                  },
                                  end, duration);
  tween->SetTarget(&object);
  return tween;
}

}  // namespace

std::shared_ptr<TweenerOf<Vector3>> DOMove(Transform& transform, Vector3 end, float duration) {
  return vector_tween(
      transform, end, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, Vector3 v) { t.set_position(v); });
}

std::shared_ptr<TweenerOf<Vector3>> DOLocalMove(Transform& transform, Vector3 end, float duration) {
  return vector_tween(
      transform, end, duration, [](Transform& t) { return t.localPosition; },
      [](Transform& t, Vector3 v) { t.localPosition = v; });
}

std::shared_ptr<TweenerOf<Vector3>> DOScale(Transform& transform, Vector3 end, float duration) {
  return vector_tween(
      transform, end, duration, [](Transform& t) { return t.localScale; },
      [](Transform& t, Vector3 v) { t.localScale = v; });
}

std::shared_ptr<PunchTweener> DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato,
                                           float elasticity) {
  Ref<Transform> ref(&transform);
  // The punch has its own tweener class, so it is built first and handed to Add instead of going
  // through To.
  auto tween = TweenManager::of(transform.gameObject().runtime())
                   .Add(std::make_shared<PunchTweener>([ref] { return ref ? ref->localScale : Vector3::one(); },
                                                       [ref](Vector3 v) {
                                                         if (Transform* t = ref.get()) t->localScale = v;
                                                       },
                                                       punch, duration, vibrato, elasticity));
  tween->SetTarget(&transform);
  return tween;
}

std::shared_ptr<TweenerOf<float>> DOFade(Graphic& graphic, float alpha, float duration) {
  Ref<Graphic> ref(&graphic);
  auto tween = TweenManager::of(graphic.gameObject().runtime())
                   .To<float>([ref] { return ref ? ref->color().a : 0.0f; },
                              [ref](float a) {
                                if (Graphic* g = ref.get()) {
                                  // The colour is read again at each step and just its alpha
                                  // replaced, so red, green and blue changed by others during the
                                  // fade are kept.
                                  Color c = g->color();
                                  c.a = a;
                                  g->set_color(c);
                                }
                              },
                              alpha, duration);
  tween->SetTarget(&graphic);
  return tween;
}

}  // namespace engine
