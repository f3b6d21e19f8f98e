// The engine instance and its frame loop:
//   clock -> input -> Start of new behaviours -> Update -> routines -> LateUpdate -> GUI pass
//   -> draw (frontend) -> deferred destroys -> pacing to the target frame rate.
// One Runtime is current at a time (the last one made that is still alive); engine-wide
// lookups such as MonoSingleton go through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object/application.h"
#include "engine/object/clock.h"
#include "engine/object/frontend.h"
#include "engine/object/game_object.h"
#include "engine/object/immediate_gui.h"
#include "engine/object/input.h"
#include "engine/object/routine_scheduler.h"
#include "engine/object/scene.h"

namespace engine {

// Where an end-of-frame hook runs. Background loads that finished are handed over first, in this
// order (scenes replace the open ones, then resource and bundle requests complete); every other
// hook runs after them, in the order added.
enum class EndOfFrame { SceneLoads, ResourceLoads, BundleLoads, Hooks };

class Runtime;

// Reports `line` to the current engine instance (Runtime::report_failure), or logs it as an
// error when there is none: for failures of callbacks that reach no behaviour (routines, network
// handlers, listeners).
void report_failure(std::string line);

class Runtime {
 public:
  explicit Runtime(Clock& clock);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current engine instance; nullptr when none exists.
  static Runtime* current();

  // One frame, reading the clock as it is.
  void step();
  // Advances a manual clock by `dt` seconds, then runs one frame (on a system clock: one frame).
  void step(double dt);
  // Real seconds since start, read now (not at frame start).
  double realtime_now() const { return clock_.now() - start_real_; }
  // Runs frames until quit is asked for, or `frames` frames when it is not negative. With a
  // manual clock each frame advances it by `fixed_dt` and nothing sleeps.
  void run(int64_t frames = -1, double fixed_dt = 1.0 / 30);

  Clock& clock() { return clock_; }
  const Time& time() const { return time_; }
  void set_time_scale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  Input& input() { return input_; }
  // Labels drawn in this frame's GUI pass.
  ImmediateGui& gui() { return gui_; }
  Application& application() { return application_; }
  RoutineScheduler& routines() { return routines_; }
  void set_frontend(Frontend* frontend) { frontend_ = frontend; }
  // When set, the work a frame handed to background threads (bundle files opening) is finished
  // before the frame's end completes it, so a run with a fixed step repeats frame for frame.
  void set_wait_for_background_work(bool wait) { wait_for_background_work_ = wait; }
  bool waits_for_background_work() const { return wait_for_background_work_; }
  // True while a frame runs (from its start to the end of its end-of-frame work).
  bool in_frame() const { return in_frame_; }
  Frontend* frontend() const { return frontend_; }

  // Objects.
  // A new active object, a root of the active scene or the last child of `parent`. `transform`
  // replaces the plain Transform (a RectTransform for UI objects).
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr,
                               std::unique_ptr<Transform> transform = nullptr);
  // Destroy at the end of the frame (after `delay` seconds of game time when positive).
  void Destroy(Object* object, double delay = 0);
  // Destroy now: OnDisable/OnDestroy run before this returns.
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(GameObject& object);

  // Scenes.
  Scene& activeScene() { return *scenes_.front(); }
  Scene& dontDestroyScene() { return *dont_destroy_; }
  // Every open scene, the survivors' scene last.
  std::vector<Scene*> scenes() const;
  // Destroys the open scenes' objects at once (not the survivors) and opens `scene` instead.
  Scene& ReplaceScenes(std::unique_ptr<Scene> scene);
  // Calls f(T*) for the components FindObjectsOfType lists, in its order, allocating nothing (for
  // the per-frame passes); f must not add or remove objects.
  template <class T, class F>
  void ForEachObjectOfType(F&& f) const {
    for (const auto& scene : scenes_)
      for (const auto& root : scene->roots()) root->template ForEachComponentInChildren<T>(true, f);
    for (const auto& root : dont_destroy_->roots()) root->template ForEachComponentInChildren<T>(true, f);
  }
  // Calls f(Scene&) for each scene scenes() lists, allocating nothing.
  template <class F>
  void ForEachScene(F&& f) const {
    for (const auto& scene : scenes_) f(*scene);
    f(*dont_destroy_);
  }
  // Every live component of type T in the open scenes (inactive objects included).
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto* scene : scenes())
      for (const auto& root : scene->roots())
        for (auto* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
    return out;
  }

  // Delivers the message `method(text)` to every enabled behaviour of the active objects named
  // `objectName` (as a platform sends one to a named object). Main thread. False, with a
  // warning in the log, when no object of that name exists or none of its behaviours receives
  // `method`.
  bool SendMessage(std::string_view objectName, std::string_view method, const std::string& text);

  // Focus and quit, forwarded to every live behaviour.
  void SetFocus(bool focused);
  // Asks the loop to stop at the end of this frame; OnApplicationQuit runs then.
  void Quit() { application_.quitRequested = true; }
  bool quitting() const { return quit_done_; }

  // Called at the end of every frame, after destroys (loads handed over, loaders' collection,
  // tests); `when` orders it among the others.
  void add_end_of_frame(std::function<void()> hook, EndOfFrame when = EndOfFrame::Hooks) {
    end_of_frame_[static_cast<size_t>(when)].push_back(std::move(hook));
  }
  // Called at the start of every frame, after input and before Start/Update (web requests hand
  // over what arrived, so the frame's scripts and routines see it).
  void add_frame_start(std::function<void()> hook) { frame_start_.push_back(std::move(hook)); }
  // Called once when the application quits, after every OnApplicationQuit (stored preferences).
  void add_quit_hook(std::function<void()> hook) { quit_hooks_.push_back(std::move(hook)); }

  // Parts of this engine instance that the frame loop does not know by type (the scene manager,
  // the built-in resources, the component types, the stored preferences): each finds or adds
  // itself (`SceneManager::of(runtime)`) and reaches the frame through the hooks above. They end
  // with the instance, after its objects, newest first.
  template <class T>
  T* find_subsystem() const {
    for (const auto& s : subsystems_)
      if (s.type == typeid(T)) return static_cast<T*>(s.object.get());
    return nullptr;
  }
  template <class T>
  T& add_subsystem(std::unique_ptr<T> subsystem) {
    T& added = *subsystem;
    subsystems_.push_back({typeid(T), std::shared_ptr<void>(std::move(subsystem))});
    return added;
  }

  // Logs the failure of a callback the frame loop ran (a behaviour's, or a script function a
  // behaviour called for it). Each distinct line is logged when it first happens; one that
  // repeats (an Update failing every frame) is logged once more with its count when the
  // application quits or the engine instance ends.
  void report_failure(std::string line);
  // Failures reported so far, repeats included.
  size_t failure_count() const { return failure_count_; }
  // The newest distinct failure and how often it has happened since (an error screen shows it);
  // `serial` grows with every new one. Null before the first and after forget_failures.
  struct LatestFailure {
    std::string line;
    size_t times = 0;
    uint64_t serial = 0;
  };
  const LatestFailure* latest_failure() const { return latest_.line.empty() ? nullptr : &latest_; }
  // Logs the repeat counts so far and forgets which failures were seen, so each is reported
  // afresh (after the game is reloaded).
  void forget_failures();

  // Behaviours being updated this frame; for benchmarks and diagnostics.
  size_t live_behaviour_count() const { return live_count_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  void frame();
  void make_live(Behaviour& b);
  void make_dormant(Behaviour& b);
  void compact_live();
  void run_quit();
  void destroy_now(Object& object);
  void tear_down(GameObject& go);  // OnDisable + OnDestroy down the tree, severs the handles
  void tear_down(Component& c);
  void remove_from_owner(GameObject& go);
  template <class F>
  void guarded_callback(Behaviour& b, const char* what, F&& f);
  void report_repeats();

  Clock& clock_;
  Time time_;
  double start_real_ = 0;
  double last_real_ = 0;
  Input input_;
  ImmediateGui gui_;
  Application application_;
  RoutineScheduler routines_;
  Frontend* frontend_ = nullptr;
  bool wait_for_background_work_ = false;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> dont_destroy_;
  std::vector<Behaviour*> live_;  // nullptr marks a slot freed during a pass
  size_t live_count_ = 0;
  bool live_holes_ = false;
  int pass_depth_ = 0;
  std::vector<Ref<Behaviour>> pending_start_;
  struct PendingDestroy {
    Ref<Object> object;
    double at_time;
  };
  std::vector<PendingDestroy> pending_destroy_;
  std::vector<std::function<void()>> end_of_frame_[static_cast<size_t>(EndOfFrame::Hooks) + 1];
  std::vector<std::function<void()>> frame_start_;
  std::vector<std::function<void()>> quit_hooks_;
  struct Subsystem {
    std::type_index type;
    std::shared_ptr<void> object;  // type-erased owner: deletes as the type it was added as
  };
  std::vector<Subsystem> subsystems_;
  std::unordered_map<std::string, size_t> failures_;  // failure line -> times
  size_t failure_count_ = 0;
  LatestFailure latest_;
  bool quit_done_ = false;
  bool in_frame_ = false;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
