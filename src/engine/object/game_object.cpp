/*
 * Keeps the object tree and the lifecycle of its behaviours in step. A change of the active flag,
 * the enabled flag, the parent or the component list ends in the runtime's make_live or
 * make_dormant for the behaviours it affects. Hooks run in the middle of these operations and may
 * change the same object again, so state is read afresh after them. Ownership sits in the parent's
 * child list or the scene's roots, and moving an object means moving that one unique_ptr.
 */
#include "engine/object/game_object.h"

#include <algorithm>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace engine {

Runtime& Component::runtime() const { return game_object_->runtime(); }

GameObject::GameObject(Runtime& runtime, std::string name, std::unique_ptr<Transform> transform)
    : Object(std::move(name)), runtime_(&runtime) {
  if (!transform) transform = std::make_unique<Transform>();
  transform_ = transform.get();
  attach(std::move(transform));
}

// Popping from the back destroys the transform last, because the constructor attached it first;
// transform() stays usable while the other components are destroyed.
GameObject::~GameObject() {
  // Children first, then components: a component's destructor may still look at its object.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

Scene* GameObject::scene() const {
  const GameObject* go = this;
  while (go->parent_) go = go->parent_;
  return go->scene_;
}

void GameObject::set_scene(Scene* scene) { scene_ = scene; }

// The back pointer is set before Awake so that the hook can reach its object. On an inactive
// object Awake is left to update_active_in_hierarchy.
Component& GameObject::attach(std::unique_ptr<Component> component) {
  component->game_object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && active_in_hierarchy_) {
    // Set before the call: if Awake switches the object off and on, the nested update must not run
    // Awake again.
    b->awoken_ = true;
    b->Awake();
    // Checked again because Awake may have disabled the behaviour, deactivated the object or asked
    // for a destroy.
    if (b->enabled_ && active_in_hierarchy_ && !b->destroy_pending()) runtime_->make_live(*b);
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  update_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Stops at an object whose effective state stays the same, as its subtree then needs no change:
// SetActive(true) under an inactive parent only records the flag.
void GameObject::update_active_in_hierarchy(bool parent_active) {
  const bool now = parent_active && active_self_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Components added by a hook lie past `n` and are skipped, since attach has already handled
  // them; the second bound covers a list that shrank.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(components_[i].get());
    if (!b || b->destroy_pending()) continue;
    if (now) {
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
      }
      if (b->enabled_ && active_in_hierarchy_) runtime_->make_live(*b);
    } else {
      runtime_->make_dormant(*b);
      runtime_->routines().stop_all(*b);
    }
  }
  // Passes the member, not `now`, so that children follow the latest state if a hook changed it.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->update_active_in_hierarchy(active_in_hierarchy_);
}

void Behaviour::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  GameObject& go = gameObject();
  // Only the flag is kept here; an inactive object's behaviours go live when it is activated, if
  // still enabled.
  if (!go.activeInHierarchy() || destroy_pending()) return;
  if (enabled) {
    go.runtime().make_live(*this);
  } else {
    go.runtime().make_dormant(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return StartCoroutine(std::make_shared<Routine>(std::move(routine)));
}

RoutineHandle Behaviour::StartCoroutine(std::shared_ptr<Enumerator> routine) {
  if (!gameObject().activeInHierarchy()) {
    log().error("Coroutine couldn't be started because the game object '" + gameObject().name() + "' is inactive!");
    return {};
  }
  return runtime().routines().start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& routine) { runtime().routines().stop(routine); }

void Behaviour::StopAllCoroutines() { runtime().routines().stop_all(*this); }

// --- Transform -----------------------------------------------------------------------------

Transform* Transform::parent() const {
  auto* p = gameObject().parent_;
  return p ? &p->transform() : nullptr;
}

// Detaches the object's unique_ptr, hands it to the new owner, then recomputes the active state.
// Giving the current parent again only reorders the siblings.
void Transform::SetParent(Transform* new_parent) {
  GameObject& go = gameObject();
  GameObject* target = new_parent ? &new_parent->gameObject() : nullptr;
  if (target == go.parent_ && target) {
    SetAsLastSibling();
    return;
  }
  // The walk starts at the target itself, so it also rejects an object as its own parent; a cycle
  // would make the tree own itself and loops up the parents endless.
  for (GameObject* a = target; a; a = a->parent_) {
    if (a == &go) {
      log().error("cannot move '" + go.name() + "' under its own descendant '" + target->name() + "'");
      return;
    }
  }
  // Read before detaching, because scene() finds the scene through the current root.
  Scene* scene = go.scene();
  std::unique_ptr<GameObject> self;
  if (go.parent_) {
    auto& siblings = go.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &go; });
    self = std::move(*it);
    siblings.erase(it);
  } else if (scene) {
    self = scene->release(go);
  }
  // A root without a scene has no owner here to take it from, so it stays as it is.
  if (!self) return;
  if (target) {
    go.parent_ = target;
    target->children_.push_back(std::move(self));
  } else {
    go.parent_ = nullptr;
    scene->adopt(std::move(self));
  }
  // Done after linking, so hooks that run now see the new parent.
  go.update_active_in_hierarchy(target ? target->active_in_hierarchy_ : true);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children_.size()); }

Transform* Transform::GetChild(int index) const {
  const auto& c = gameObject().children_;
  if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
  return &c[index]->transform();
}

namespace {
// The list that owns `go`, made writable for reordering; null for a root without a scene.
std::vector<std::unique_ptr<GameObject>>* sibling_list(GameObject& go) {
  if (go.parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&go.parent()->children());
  if (Scene* s = go.scene()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&s->roots());
  return nullptr;
}
}  // namespace

int Transform::GetSiblingIndex() const {
  auto* list = sibling_list(gameObject());
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == &gameObject()) return static_cast<int>(i);
  }
  return 0;
}

// `index` is the final position, counted after removal: moving A to 2 in [A, B, C, D] leaves [B,
// C, D], then [B, C, A, D].
void Transform::SetSiblingIndex(int index) {
  auto* list = sibling_list(gameObject());
  if (!list || list->empty()) return;
  int from = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == index) return;
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() {
  auto* list = sibling_list(gameObject());
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Takes the first child of each name, inactive ones included, and never backtracks to a later
// sibling of the same name. Empty parts are skipped, so "/a//b" equals "a/b", and an empty path
// gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* at = &gameObject();
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& c : at->children()) {
      if (c->name() == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return &at->transform();
}

// Each ancestor scales the offset gathered so far, then adds its own position: local x 2 under a
// parent at 10 with scale 3 gives 16.
Vector3 Transform::position() const {
  Vector3 p = localPosition;
  for (Transform* t = parent(); t; t = t->parent()) p = t->localPosition + p.scaled(t->localScale);
  return p;
}

// Inverts position(): world x 16 under a parent at 10 with scale 3 stores (16 - 10) / 3 = 2.
void Transform::set_position(Vector3 world) {
  Transform* p = parent();
  if (!p) {
    localPosition = world;
    return;
  }
  Vector3 origin = p->position();
  Vector3 scale = Vector3::one();
  for (Transform* t = p; t; t = t->parent()) scale = scale.scaled(t->localScale);
  // On an axis with scale 0 no local value can move the object, so 0 is stored instead of dividing
  // by zero.
  auto safe_div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  Vector3 d = world - origin;
  localPosition = {safe_div(d.x, scale.x), safe_div(d.y, scale.y), safe_div(d.z, scale.z)};
}

}  // namespace engine
