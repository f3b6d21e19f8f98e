/*
 * Owns the scenes, runs one frame at a time, and carries behaviours from enable to destruction.
 * frame() updates the clock values, then starts, updates and draws, and only then carries out the
 * destroys queued by Destroy(). Callbacks into behaviours go through guarded_callback(), so one
 * that throws a std::exception is counted and logged while the others still run. The update passes
 * share live_, whose slots are blanked during a pass and compacted only when none is running,
 * because callbacks may enable, disable or destroy behaviours at any point.
 */
#include "engine/object/runtime.h"

#include <algorithm>
#include <thread>

#include "engine/base/logger.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;  // the engine instance; set while one is alive

// Distinct failure lines remembered for counting repeats; past this many, lines are logged as
// they come (messages that change every time would otherwise grow the table without end).
constexpr size_t kMaxRememberedFailures = 256;
}  // namespace

// Catches only what derives from std::exception; anything else thrown passes on to the caller.
template <class F>
void Runtime::guarded_callback(Behaviour& b, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    report_failure(std::string(what) + " of " + b.type_name() + " on '" + b.gameObject().name() +
                   "' failed: " + e.what());
  }
}

// A line is logged on first sight and only counted afterwards. Once the table is full, an
// unremembered line is logged each time and gets a new serial.
void Runtime::report_failure(std::string line) {
  ++failure_count_;
  auto it = failures_.find(line);
  if (it != failures_.end()) {
    ++it->second;  // the same failure again (an Update failing every frame): counted, not logged
    // Only the newest distinct failure is counted here: after A, B, A the table holds A twice,
    // while latest_ still shows B once.
    if (latest_.line == line) ++latest_.times;
    return;
  }
  log().error(line);
  latest_ = {line, 1, latest_.serial + 1};
  if (failures_.size() < kMaxRememberedFailures) failures_.emplace(std::move(line), 1);
}

// The serial is kept, so the next failure still gets a higher number than those already seen.
void Runtime::forget_failures() {
  report_repeats();
  latest_.line.clear();
  latest_.times = 0;
}

void report_failure(std::string line) {
  if (Runtime* rt = Runtime::current()) {
    rt->report_failure(std::move(line));
  } else {
    log().error(line);
  }
}

// The count includes the occurrence already logged, so a failure seen three times reads "(3
// times)". Lines seen once are not repeated.
void Runtime::report_repeats() {
  for (const auto& [line, count] : failures_) {
    if (count > 1) log().error("(" + std::to_string(count) + " times) " + line);
  }
  failures_.clear();
}

Runtime* Runtime::current() { return g_current; }

// routines_ keeps a reference to time_, which is declared before it and so outlives it. One scene
// is opened at once because activeScene() dereferences the front of scenes_.
Runtime::Runtime(Clock& clock) : clock_(clock), routines_(time_) {
  start_real_ = last_real_ = clock_.now();
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
  dont_destroy_ = std::make_unique<Scene>("DontDestroyOnLoad");
  previous_ = g_current;
  g_current = this;
}

Runtime::~Runtime() {
  // Objects go the way a shutdown takes them: OnDisable and OnDestroy, every scene.
  for (auto* scene : scenes()) {
    while (!scene->roots_.empty()) {
      GameObject& root = *scene->roots_.back();
      // Callbacks run while the scene still owns the root; the pop afterwards frees it.
      tear_down(root);
      scene->roots_.pop_back();
    }
  }
  report_repeats();
  // Subsystems end newest first (stored preferences are saved as theirs ends).
  while (!subsystems_.empty()) {
    Subsystem last = std::move(subsystems_.back());  // its end may reach for another subsystem
    subsystems_.pop_back();
    last.object.reset();
  }
  // Restored last, so the callbacks and subsystem ends above can still reach this instance through
  // current(). If another instance is current, it is left in place.
  if (g_current == this) g_current = previous_;
}

std::vector<Scene*> Runtime::scenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  out.push_back(dont_destroy_.get());
  return out;
}

// Ownership goes to the parent or the active scene; the returned reference stays valid because the
// object itself does not move. A child starts with its parent's active state, so one made under an
// inactive parent is inactive in the hierarchy.
GameObject& Runtime::CreateGameObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
  auto go = std::make_unique<GameObject>(*this, std::move(name), std::move(transform));
  GameObject& ref = *go;
  if (parent) {
    GameObject& p = parent->gameObject();
    ref.parent_ = &p;
    ref.active_in_hierarchy_ = p.activeInHierarchy();
    p.children_.push_back(std::move(go));
  } else {
    activeScene().adopt(std::move(go));
  }
  return ref;
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == dont_destroy_.get()) return;
  if (root != &object) {
    log().warning("DontDestroyOnLoad only works for root GameObjects; keeping the root '" + root->name() + "'");
  }
  if (!root->scene_) return;
  auto owned = root->scene_->release(*root);
  if (owned) dont_destroy_->adopt(std::move(owned));
}

// The new scene is installed before the old objects are torn down, so a root created by their
// OnDisable or OnDestroy lands in the new scene. `scene` must not be null.
Scene& Runtime::ReplaceScenes(std::unique_ptr<Scene> scene) {
  auto old = std::move(scenes_);
  scenes_.clear();
  scenes_.push_back(std::move(scene));
  for (auto& s : old) {
    while (!s->roots_.empty()) {
      GameObject& root = *s->roots_.back();
      tear_down(root);
      s->roots_.pop_back();
    }
  }
  return *scenes_.front();
}

// State and slot are set before OnEnable, so the callback may disable the behaviour again. A
// behaviour that has already started is not queued a second time, so enabling it again runs
// OnEnable but not Start.
void Runtime::make_live(Behaviour& b) {
  if (b.live_) return;
  b.live_ = true;
  b.active_slot_ = static_cast<int32_t>(live_.size());
  live_.push_back(&b);
  ++live_count_;
  if (!b.started_) pending_start_.emplace_back(&b);
  guarded_callback(b, "OnEnable", [&] { b.OnEnable(); });
}

void Runtime::make_dormant(Behaviour& b) {
  if (!b.live_) return;
  b.live_ = false;
  // Blanked, not erased: a pass may be walking live_ by index, and erasing would shift later
  // behaviours so that one is skipped.
  live_[b.active_slot_] = nullptr;
  b.active_slot_ = -1;
  --live_count_;
  live_holes_ = true;
  guarded_callback(b, "OnDisable", [&] { b.OnDisable(); });
}

// Closes the gaps and renumbers: [A, null, C] becomes [A, C], and C's slot goes from 2 to 1.
void Runtime::compact_live() {
  if (!live_holes_ || pass_depth_ > 0) return;
  std::erase(live_, nullptr);
  for (size_t i = 0; i < live_.size(); ++i) live_[i]->active_slot_ = static_cast<int32_t>(i);
  live_holes_ = false;
}

void Runtime::Destroy(Object* object, double delay) {
  if (!object || object->destroy_pending_) return;
  if (dynamic_cast<Transform*>(object)) {
    log().error("Destroying the Transform of '" + static_cast<Transform*>(object)->gameObject().name() +
                "' is not permitted; destroy the GameObject instead");
    return;
  }
  // Only an immediate request is marked, which makes repeats return early. A delayed one stays
  // unmarked, so a later Destroy without delay can still overtake it. With time 10 and delay 2 the
  // entry falls due at 12 in scaled time, so a time scale of 0 holds it back.
  if (delay <= 0) object->destroy_pending_ = true;
  pending_destroy_.push_back({Ref<Object>(object), time_.time + std::max(0.0, delay)});
}

void Runtime::DestroyImmediate(Object* object) {
  if (!object) return;
  if (dynamic_cast<Transform*>(object)) {
    log().error("Destroying the Transform of '" + static_cast<Transform*>(object)->gameObject().name() +
                "' is not permitted; destroy the GameObject instead");
    return;
  }
  destroy_now(*object);
}

// The order matters: OnDisable, routines stopped, OnDestroy, and handles severed last so they
// still resolve during the callbacks. OnDestroy runs only for a behaviour that was awoken.
void Runtime::tear_down(Component& c) {
  c.destroy_pending_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    make_dormant(*b);
    routines_.stop_all(*b);
    if (b->awoken_) guarded_callback(*b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  c.sever();
}

// Components go before children. The loops use indexes and reread the size because a callback may
// append to either list. Nothing is freed here; the caller drops the owning pointer.
void Runtime::tear_down(GameObject& go) {
  go.destroy_pending_ = true;
  for (size_t i = 0; i < go.components_.size(); ++i) tear_down(*go.components_[i]);
  for (size_t i = 0; i < go.children_.size(); ++i) tear_down(*go.children_[i]);
  go.sever();
}

void Runtime::remove_from_owner(GameObject& go) {
  if (go.parent_) {
    auto& siblings = go.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &go; });
    if (it != siblings.end()) siblings.erase(it);  // deletes the object
  } else if (go.scene_) {
    auto owned = go.scene_->release(go);  // deleted as `owned` goes out of scope
  }
}

void Runtime::destroy_now(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    // A severed lifeline means the teardown has already run, so the callbacks are not repeated.
    if (go->lifeline()->object == nullptr) return;
    tear_down(*go);
    remove_from_owner(*go);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->lifeline()->object == nullptr) return;
    GameObject& go = c->gameObject();
    tear_down(*c);
    auto& list = go.components_;
    // Looked up after the teardown, since its callbacks may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    return;
  }
  // Plain objects (assets) are owned elsewhere; destroying them only severs their handles.
  object.destroy_pending_ = true;
  object.sever();
}

bool Runtime::SendMessage(std::string_view objectName, std::string_view method, const std::string& text) {
  // Handles, not pointers: a receiver may destroy the object or its siblings.
  std::vector<Ref<Behaviour>> receivers;
  bool object_found = false;
  for (Behaviour* b : FindObjectsOfType<Behaviour>()) {
    const GameObject& go = b->gameObject();
    if (go.name() != objectName || !go.activeInHierarchy()) continue;
    object_found = true;
    if (b->enabled()) receivers.emplace_back(b);
  }
  bool received = false;
  ++pass_depth_;
  for (const auto& r : receivers) {
    Behaviour* b = r.get();
    if (!b || b->destroy_pending()) continue;
    // OnMessage stands left of the ||, so each receiver is called even after an earlier one has
    // accepted the message.
    guarded_callback(*b, "OnMessage", [&] { received = b->OnMessage(method, text) || received; });
  }
  --pass_depth_;
  compact_live();
  if (!received) {
    log().warning("SendMessage " + std::string(method) + ": " +
                  (object_found ? "no receiver on the object '" : "no active object named '") +
                  std::string(objectName) + "'");
  }
  return received;
}

void Runtime::SetFocus(bool focused) {
  application_.isFocused = focused;
  ++pass_depth_;
  // The size is fixed up front: behaviours enabled by a callback are appended beyond n and not
  // visited.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    if (Behaviour* b = live_[i]) guarded_callback(*b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
  }
  --pass_depth_;
  compact_live();
}

// quit_done_ is set last, so quitting() is still false inside the callbacks and hooks. After that
// frame() does nothing.
void Runtime::run_quit() {
  ++pass_depth_;
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    if (Behaviour* b = live_[i]) guarded_callback(*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
  }
  --pass_depth_;
  report_repeats();
  for (size_t i = 0; i < quit_hooks_.size(); ++i) {
    auto hook = quit_hooks_[i];  // a hook may add hooks
    hook();
  }
  quit_done_ = true;
}

void Runtime::step() { frame(); }

void Runtime::step(double dt) {
  if (auto* manual = dynamic_cast<ManualClock*>(&clock_)) manual->advance(dt);
  frame();
}

void Runtime::frame() {
  if (quit_done_) return;
  in_frame_ = true;
  const double real = clock_.now();
  // A clock that steps backwards gives a zero step. With 0.02 real seconds and a time scale of
  // 0.5, deltaTime is 0.01 and unscaledDeltaTime stays 0.02.
  const double dt = std::max(0.0, real - last_real_);
  last_real_ = real;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime = real - start_real_;
  time_.realtimeSinceStartup = time_.unscaledTime;
  ++time_.frameCount;

  if (frontend_) frontend_->poll_input(input_);
  input_.begin_frame();
  // Each hook is called from a copy: a hook may add hooks (a script callback that makes the first
  // tween adds the tweens' hook), and the list may move meanwhile.
  for (size_t i = 0; i < frame_start_.size(); ++i) {
    auto hook = frame_start_[i];
    hook();
  }

  // Start of behaviours that became live since the last frame, including ones their Start adds.
  for (size_t i = 0; i < pending_start_.size(); ++i) {
    Behaviour* b = pending_start_[i].get();
    // A behaviour disabled and enabled again before its first Start is queued twice; the started_
    // test skips the second entry.
    if (!b || b->started_ || !b->live_) continue;
    b->started_ = true;
    guarded_callback(*b, "Start", [&] { b->Start(); });
  }
  // Behaviours disabled before their Start stay queued and start in a later frame once they are
  // live.
  std::erase_if(pending_start_, [](const Ref<Behaviour>& r) {
    Behaviour* b = r.get();
    return !b || b->started_;
  });

  auto pass = [&](const char* what, auto&& call) {
    ++pass_depth_;
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = live_[i];
      // One enabled during this frame's Update has had no Start yet, so it is left out of
      // LateUpdate and OnGUI too.
      if (b && b->started_) guarded_callback(*b, what, [&] { call(*b); });
    }
    --pass_depth_;
  };
  pass("Update", [](Behaviour& b) { b.Update(); });
  routines_.tick();
  pass("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
  gui_.begin_pass();
  pass("OnGUI", [](Behaviour& b) { b.OnGUI(); });

  // Drawn before the deferred destroys, so an object destroyed in this frame's Update is still
  // there to present.
  if (frontend_) frontend_->present(*this);

  // Deferred destroys whose time has come; a destroy may ask for more.
  for (size_t i = 0; i < pending_destroy_.size(); ++i) {
    // The small tolerance keeps rounding in the summed frame times from delaying a due destroy by
    // a frame.
    if (pending_destroy_[i].at_time > time_.time + 1e-9) continue;
    Ref<Object> object = pending_destroy_[i].object;  // the list may grow while it is destroyed
    pending_destroy_[i].object.reset();
    if (Object* o = object.get()) destroy_now(*o);
  }
  std::erase_if(pending_destroy_, [](const PendingDestroy& p) { return !p.object; });

  // Background loads that finished, then the other hooks. A hook may add hooks: each is called
  // from a copy, as the list may move meanwhile.
  for (auto& hooks : end_of_frame_) {
    for (size_t i = 0; i < hooks.size(); ++i) {
      auto hook = hooks[i];
      hook();
    }
  }
  compact_live();
  in_frame_ = false;

  // Runs after in_frame_ is cleared, so quit callbacks see in_frame() as false.
  if (application_.quitRequested && !quit_done_) run_quit();
}

void Runtime::run(int64_t frames, double fixed_dt) {
  const bool manual = clock_.manual();
  for (int64_t n = 0; (frames < 0 || n < frames) && !quit_done_; ++n) {
    const double begin = clock_.now();
    if (manual) {
      step(fixed_dt);
    } else {
      frame();
    }
    if (!manual && application_.targetFrameRate > 0) {
      const double budget = 1.0 / application_.targetFrameRate;
      const double spent = clock_.now() - begin;
      // At a target of 50 the budget is 0.02 s; a frame that took 0.005 s sleeps for 0.015 s. The
      // next frame's delta includes the sleep, as it is measured between frame starts.
      if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
  }
}

}  // namespace engine
