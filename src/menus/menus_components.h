#pragma once
// Registers the menus' component types with the content loader's registry.

namespace nl {

class ComponentRegistry;

void registerMenuComponents(ComponentRegistry& registry);

}  // namespace nl
