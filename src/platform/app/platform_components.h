#pragma once
// Registers the engine's own component types (colliders, sources, widgets,
// renderers, ...) so that content files can name them.

namespace nl {
class ComponentRegistry;
void registerPlatformComponents(ComponentRegistry& registry);
}  // namespace nl
