// Copies of objects: of a live object (its whole tree) or of a prefab asset. The components are
// made as the copy is made, so each one's Awake and OnEnable run before Instantiate returns (when
// the copy is active). A live object is copied through the component registry: each registered
// field is copied, references into the copied tree follow the copy and references outside it stay
// as they are; components of unregistered types are left out with an error.
#pragma once

#include "engine/content/asset.h"
#include "engine/object/game_object.h"

namespace engine {

class Runtime;

// A copy of `original` and everything under it, named "<name>(Clone)", as the last child of
// `parent` or, without one, a root of the active scene.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

// A copy of the template, the same way. The copy belongs to `parent`'s engine instance, or to
// the current one when there is no parent.
GameObject& Instantiate(const PrefabAsset& prefab, Transform* parent = nullptr);
GameObject& Instantiate(Runtime& runtime, const PrefabAsset& prefab, Transform* parent = nullptr);

}  // namespace engine
