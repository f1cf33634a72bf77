#pragma once
// Makes the render components known to the content loader by name, and the
// render-texture asset kind to the asset library. Safe in headless runs:
// nothing here touches SDL or GL.

namespace nl {

class ComponentRegistry;
class AssetLibrary;

/// MeshRenderer, Light, Camera, RenderSettings.
void registerRenderComponents(ComponentRegistry& registry);
/// The "render_texture" kind (see RenderTexture::registerAssetKind).
void registerRenderAssets(AssetLibrary& assets);

}  // namespace nl
