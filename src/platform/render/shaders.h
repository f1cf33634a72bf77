#pragma once
// Private to the renderer: GLSL 3.30 sources.

namespace nl::shaders {

extern const char* const kSceneVertex;
/// Without its #version line: the renderer puts "#version 330 core" and
/// "#define PATTERN n" (a SurfacePattern) before it.
extern const char* const kSceneFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

/// Most lights one draw takes; must match the arrays in kSceneFragment.
inline constexpr int kMaxLights = 8;

}  // namespace nl::shaders
