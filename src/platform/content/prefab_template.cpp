/*
 * Hands the stored parsed document to the loader, which must outlive the template.
 */
#include "platform/content/prefab_template.h"

#include "platform/content/content_loader.h"

namespace nl {

GameObject* PrefabTemplate::instantiate(Scene& scene, Transform* parent) const {
  return loader_.instantiatePrefab(file_, doc_, scene, parent);
}

}  // namespace nl
