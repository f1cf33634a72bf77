#pragma once
// Registers the enemy's and the minimap's component types.

namespace nl {
class ComponentRegistry;
void registerEnemyComponents(ComponentRegistry& registry);
}  // namespace nl
