#pragma once
// Registers the level interface's component types (and the first-run
// defaults that direct level starts need) with the content loader's registry.

namespace nl {

class ComponentRegistry;

void registerLevelUiComponents(ComponentRegistry& registry);

}  // namespace nl
