#pragma once
// The advertising's component types, and the level advertising installed for
// the run's level interfaces.

namespace nl {

class ComponentRegistry;

/// Registers ADManager and installs the level advertising (see level_ads.h).
void registerAdComponents(ComponentRegistry& registry);

}  // namespace nl
