/*
 * Fills the registry it is given with the engine's component types: the UI, input and render
 * subsystems add theirs through functions of their own, and the remaining types are added one by
 * one. A new engine component needs a line here or in one of those functions.
 */
#include "platform/app/platform_components.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"
#include "platform/house/house_builder.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_system.h"

namespace nl {

void registerPlatformComponents(ComponentRegistry& registry) {
  registerUiComponents(registry);
  registerInputComponents(registry);
  registerRenderComponents(registry);
  registry.add<Animator>();
  registry.add<AudioSource>();
  registry.add<AudioListener>();
  // Each collider shape is a type of its own, so a new shape needs its own line.
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<Rigidbody>();
  registry.add<CharacterController>();
  registry.add<HouseBuilder>();
  registry.add<NavMeshAgent>();
  registry.add<NavMeshSurface>();
}

}  // namespace nl
