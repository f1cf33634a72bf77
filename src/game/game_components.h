#pragma once
// Registers every component type of the game with the content loader's registry.

namespace nl {
class ComponentRegistry;
void registerGameComponents(ComponentRegistry& registry);
}  // namespace nl
