#pragma once
// Private to the renderer: the GLSL sources. One text serves GLSL 3.30 core
// and GLSL ES 3.00: none has a #version line (gl::Program::build puts the
// context's prelude first), and they keep to what both languages share (no
// implicit int-to-float conversions, no desktop-only built-ins).

namespace nl::shaders {

/// The scene program's stages: the renderer puts "#define PATTERN n" (a
/// SurfacePattern) and "#define VARIABLE_GLOSS 0 or 1" (the pattern scales
/// the highlight) before each.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
/// A texture stretched over the whole target (three vertices, no attributes).
extern const char* const kUpscaleVertex;
extern const char* const kUpscaleFragment;
/// kUpscaleFragment with the vignette.
extern const char* const kVignetteFragment;
extern const char* const kUiVertex;
/// The UI pass puts "#define UI_MODE n" (0 shape, 1 glyph, 2 image, 3 flat colour,
/// 4 plain image) and
/// "#define UI_RADIAL 0 or 1" before it.
extern const char* const kUiFragment;

/// Most lights one draw takes; must match the arrays in kSceneVertex.
inline constexpr int kMaxLights = 8;

}  // namespace nl::shaders
