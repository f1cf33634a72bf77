#pragma once
// Registers the player's component types with the content loader's registry.

namespace nl {

class ComponentRegistry;

void registerPlayerComponents(ComponentRegistry& registry);

}  // namespace nl
