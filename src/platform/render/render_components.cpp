/*
 * Hands the component types to the registry and passes the asset library on to RenderTexture,
 * which registers its own kind; both functions work on the object the caller passes in.
 */
#include "platform/render/render_components.h"

#include "platform/core/component_type.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"

namespace nl {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshRenderer>();
  registry.add<Light>();
  registry.add<Camera>();
  registry.add<RenderSettings>();
}

void registerRenderAssets(AssetLibrary& assets) {
  RenderTexture::registerAssetKind(assets);
}

}  // namespace nl
