#pragma once
// Registers the frame-time overlay and the showcase components.

namespace nl {
class ComponentRegistry;
void registerSampleComponents(ComponentRegistry& registry);
}  // namespace nl
