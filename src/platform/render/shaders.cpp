/*
 * Holds the GLSL text for three jobs: shading the scene, stretching a finished image over the
 * target, and drawing UI elements. In the scene pair, the vertex stage lights and fogs each corner
 * and hands over the lit base colour plus the signed difference the tint would make; the pixel
 * stage adds that difference times the pattern's share, compresses the sum and takes its square
 * root, so a linear 1 becomes 1 * 1.25 / 2 = 0.625 and then about 0.79. Both scene stages need the
 * same PATTERN and VARIABLE_GLOSS, since these decide which varyings exist. uLightCount must stay
 * within the eight-element light arrays.
 */
#include "platform/render/shaders.h"

namespace nl::shaders {

// Lighting and fog run per vertex: a software rasteriser (llvmpipe) pays
// for every pixel of every instruction, and the low-poly look gains nothing
// from per-pixel light. Large static faces are cut into small triangles when
// batched, so pools of lamp light still fall softly across floors and walls.
// Everything that does not depend on the pattern is folded into the vertex
// outputs: a pixel only adds the pattern's share and tone-maps.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aTexPos;
layout(location = 4) in float aTexAxis;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec3 uTexScale;
uniform float uPatternScale;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec4 uColor;
uniform vec4 uTint;
uniform vec3 uEmissive;
uniform float uShine;
uniform float uShininess;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
out vec4 vLit;
#if PATTERN != 0
out vec3 vTintLit;
out vec2 vUv;
#endif
#if VARIABLE_GLOSS
out vec3 vSpecular;
#endif
#if PATTERN == 5
out float vFacing;
#endif

void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 toEye = uCameraPos - w.xyz;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-6);
  float facing = dot(n, v);
  // Only double-sided surfaces show their back; light them as seen.
  n = facing < 0.0 ? -n : n;

  // Up-facing surfaces catch a little more of the room's bounce light.
  vec3 diffuse = uAmbient * (0.8 + 0.2 * n.y);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    // Position w is 0 for a directional light (xyz then points at the light)
    // and 1 otherwise; colour w holds 1 / range^2 (0 for directional lights).
    vec3 d = uLightPos[i].xyz - w.xyz * uLightPos[i].w;
    float dl2 = max(dot(d, d), 1e-8);
    vec3 l = d * inversesqrt(dl2);
    float dl2w = dl2 * uLightPos[i].w;
    float edge = clamp(1.0 - dl2w * uLightColor[i].w, 0.0, 1.0);
    // Spots fade over the outer part of the cone: spot xyz is the axis times
    // the fade's steepness and w its offset (0 and -1 for other lights).
    float cone = clamp(dot(-l, uLightSpot[i].xyz) - uLightSpot[i].w, 0.0, 1.0);
    float att = edge * edge * cone / (1.0 + 0.7 * dl2w);
    float ndl = dot(n, l);
    vec3 lc = uLightColor[i].rgb * att;
    // A little wrap keeps faces turned just away from a lamp from going black.
    diffuse += lc * clamp(ndl * 0.87 + 0.13, 0.0, 1.0);
    float x = max(dot(n, normalize(l + v)), 0.0) * step(0.0, ndl);
    specular += lc * (x / (uShininess - uShininess * x + x));  // Schlick's pow
  }
  specular *= uShine;
#if PATTERN == 11
  // The night sky gives its own light, brighter towards the horizon where
  // the moonlit haze lies, and is never fogged over.
  float haze = 1.0 - clamp(-v.y, 0.0, 1.0);
  diffuse = vec3(1.0 + 2.5 * haze * haze * haze);
  specular = vec3(0.0);
#endif

  // Colours arrive as seen on screen; light and fog add up in linear light
  // (gamma 2 keeps the conversion to a square). Fog is exponential-squared.
  vec4 base = aColor * uColor;
  vec3 baseLinear = base.rgb * base.rgb;
  float f = uFogDensity * dist;
  float clear = exp(-f * f);
#if PATTERN == 11
  clear = 1.0;
#endif
  vec3 lit = (baseLinear * diffuse + uEmissive) * clear + uFogColor * (1.0 - clear);
  float alpha = base.a;
#if VARIABLE_GLOSS
  vSpecular = specular * clear;
#else
  lit += specular * clear;
#endif
#if PATTERN != 0
  // The pattern blends towards the tint in linear light, so its share of the
  // lit colour is known here.
  vec3 tint = uTint.a > 0.0 ? uTint.rgb * aColor.rgb : base.rgb * 0.55;
  vTintLit = (tint * tint - baseLinear) * diffuse * clear;
  // The projection plane is chosen per triangle (aTexAxis: 0 xy, 1 zy, 2 xz).
  vec3 p = aTexPos * uTexScale / uPatternScale;
  vUv = aTexAxis < 0.5 ? p.xy : (aTexAxis < 1.5 ? p.zy : p.xz);
#endif
#if PATTERN == 5
  vFacing = facing;
  alpha = min(alpha, 0.35) + length(specular) * 0.5;
#endif
  vLit = vec4(lit, alpha);
  gl_Position = uViewProj * w;
}
)";

// The pattern's share is added to the lit colour, which is then encoded
// back with a soft shoulder so bright lamps glow instead of clipping. There
// is one program per pattern, chosen by PATTERN, because a software
// rasteriser runs every branch of an if for every pixel.
const char* const kSceneFragment = R"(
in vec4 vLit;
#if PATTERN != 0
in vec3 vTintLit;
in vec2 vUv;
#endif
#if VARIABLE_GLOSS
in vec3 vSpecular;
#endif
#if PATTERN == 5
in float vFacing;
#endif
uniform vec4 uGammaPoly;  // v^(1/b) = s (x + s (y + s (z + s w))), s = sqrt(v)
out vec4 oColor;

// Dave Hoskins' sine-free hash: a few multiplies, cheap on any rasteriser.
float hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
// A smooth wave between 0 and 1 with period 2 pi, shaped like 0.5 + 0.5 cos(x)
// to within 0.02: a third of the cost of sin on a software rasteriser.
float wave(float x) {
  float t = abs(fract(x * 0.15915494) - 0.5) * 2.0;
  return t * t * (3.0 - 2.0 * t);
}
// Lines of width w (in cells) at every integer of x, anti-aliased by the pixel footprint.
float lines(float x, float w) {
  float fw = max(fwidth(x), 1e-4);
  float d = abs(fract(x + 0.5) - 0.5);
  return 1.0 - smoothstep(w * 0.5, w * 0.5 + fw, d);
}

// How much of the tint shows (0 base, 1 tint); `gloss` scales the highlight.
float surface(out float gloss) {
  gloss = 1.0;
#if PATTERN == 0
  return 0.0;
#else
  vec2 uv = vUv;
#endif
#if PATTERN == 1  // wood: 0.18 m planks, staggered 1.6 m boards
  float row = floor(uv.y / 0.18);
  float along = uv.x + hash(vec2(row, 3.0)) * 7.0;
  float tone = hash(vec2(row, floor(along / 1.6)));
  float grain = noise(vec2(along * 2.0, uv.y * 30.0));
  float rings = wave(along * 9.0 + grain * 5.0 + tone * 20.0);
  float seam = max(lines(uv.y / 0.18, 0.05), lines(along / 1.6, 0.006));
  return clamp(0.15 + 0.25 * tone + 0.2 * rings * grain + seam, 0.0, 1.0);
#elif PATTERN == 2  // tiles: 0.3 m squares
  float grout = max(lines(uv.x / 0.3, 0.05), lines(uv.y / 0.3, 0.05));
  gloss = 1.0 - grout;
  return max(grout, 0.12 * hash(floor(uv / 0.3)));
#elif PATTERN == 3  // wallpaper: 0.16 m stripes with a small diamond motif
  float stripe = lines(uv.x / 0.16, 0.35);
  vec2 m = fract(uv / vec2(0.16, 0.22) + vec2(0.5, 0.0)) - 0.5;
  float motif = 1.0 - smoothstep(0.12, 0.12 + fwidth(uv.x) * 8.0, abs(m.x) + abs(m.y));
  return clamp(0.35 * stripe + 0.3 * motif, 0.0, 1.0);
#elif PATTERN == 4  // fabric: fine weave, fading out where it would shimmer
  float weave = wave(uv.x * 380.0) * wave(uv.y * 380.0);
  float fade = clamp(1.0 - fwidth(uv.x) * 120.0, 0.0, 1.0);
  return 0.25 * weave * fade + 0.1;
#elif PATTERN == 5  // glass: faint streaks
  return 0.2 * hash(floor(vec2(uv.x * 6.0 + uv.y * 6.0, 0.5)));
#elif PATTERN == 6  // metal: brushed along the first axis
  float brush = noise(vec2(uv.x * 4.0, uv.y * 220.0));
  gloss = 0.6 + 0.8 * brush;
  return 0.35 * brush;
#elif PATTERN == 7  // brick: 0.25 x 0.075 m, every other course set off by half a brick
  float course = floor(uv.y / 0.075);
  float along = uv.x / 0.25 + 0.5 * mod(course, 2.0);
  float mortar = max(lines(uv.y / 0.075, 0.16), lines(along, 0.05));
  float tone = hash(vec2(floor(along), course));
  return clamp(0.25 * tone + 0.12 * noise(uv * 40.0) + mortar, 0.0, 1.0);
#elif PATTERN == 8  // siding: 0.2 m boards, each shading the top of the one below
  float board = fract(uv.y / 0.2);
  float lip = 1.0 - smoothstep(0.0, 0.3, board);
  float tone = hash(vec2(floor(uv.y / 0.2), floor(uv.x / 3.1)));
  return clamp(0.5 * lip + lines(uv.y / 0.2, 0.04) + 0.12 * tone, 0.0, 1.0);
#elif PATTERN == 9  // grass: patches of lighter and darker turf, tufts close up
  float turf = wave(uv.x * 0.8 + 2.0 * wave(uv.y * 0.6));
  float fade = clamp(1.0 - fwidth(uv.x) * 25.0, 0.0, 1.0);
  float tufts = hash(floor(uv * 20.0));
  return clamp(0.55 * turf + 0.35 * mix(0.5, tufts, fade), 0.0, 1.0);
#elif PATTERN == 10  // gravel: 5 cm stones of mixed shades with dark gaps
  vec2 q = uv / 0.05;
  vec2 off = fract(q) - 0.5;
  float stone = hash(floor(q));
  float gap = smoothstep(0.32, 0.5, max(abs(off.x), abs(off.y)));
  float fade = clamp(1.0 - fwidth(q.x) * 0.6, 0.0, 1.0);
  return mix(0.45, 0.6 * stone + 0.5 * gap, fade);
#elif PATTERN == 11  // sky: sparse stars of a pixel or two, one hash a pixel
  float h = hash(floor(uv * 6.0));
  return step(0.994, h) * (0.4 + (h - 0.994) * 100.0);
#endif
}

void main() {
  float gloss;
  float t = surface(gloss);
  vec3 color = vLit.rgb;
#if PATTERN != 0
  color += t * vTintLit;
#endif
#if VARIABLE_GLOSS
  color += gloss * vSpecular;
#endif
  float alpha = vLit.a;
#if PATTERN == 5
  float edgeOn = 1.0 - abs(vFacing);
  alpha = clamp(alpha + edgeOn * edgeOn * edgeOn * 0.5, 0.0, 0.85);
#endif
  color = color * (1.0 + color / 4.0) / (1.0 + color);
  vec3 seen = sqrt(color);
  // The player's brightness: a gamma on the brightest channel, the others
  // scaled alike, as a polynomial in its square root (see the renderer).
  float s = sqrt(max(max(seen.r, seen.g), max(seen.b, 1e-8)));
  seen *= (uGammaPoly.x + s * (uGammaPoly.y + s * (uGammaPoly.z + s * uGammaPoly.w))) / s;
  oColor = vec4(seen, alpha);
}
)";

// A strip of two triangles over the window (vertices 0-3); the shared
// diagonal is drawn once by GL's fill rules.
const char* const kUpscaleVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Copies the image through unchanged, alpha included, whereas the vignette version writes an alpha
// of 1. No brightness or gamma step belongs here, because kSceneFragment has already encoded its
// colours for the screen and a second one would lighten them twice. How the stretch looks between
// texels is decided by the filter set on the texture or sampler bound to uImage, not by this code.
// The input must keep the name and type of kUpscaleVertex's vUv, which runs from 0 to 1 across the
// target: vertex 3 has both low bits set, so it gets vUv (1, 1) and lands at clip position (1, 1),
// the top right corner.
const char* const kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
out vec4 oColor;
void main() { oColor = texture(uImage, vUv); }
)";

// The same stretch with a coloured vignette towards the corners (the chase
// warning). Only while the vignette shows: a plain stretch is what
// llvmpipe draws fastest.
const char* const kVignetteFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
uniform vec4 uVignette;
out vec4 oColor;
void main() {
  vec3 c = texture(uImage, vUv).rgb;
  vec2 d = vUv - 0.5;
  // Clear within about a third of the way out, full at the corners.
  float edge = clamp(dot(d, d) * 5.6 - 0.55, 0.0, 1.0);
  oColor = vec4(mix(c, uVignette.rgb, edge * edge * uVignette.a), 1.0);
}
)";

// Turns positions measured from the top left, y down, into clip space: with uScreen (1280, 720),
// aPos (320, 180) becomes (-0.5, 0.5). Both parts of uScreen must be non-zero. The rest passes
// through for kUiFragment, which reads aShape as half size, corner radius and border width,
// aParams y, z and w as edge softness, fill method and fill amount, and aFill as fill origin and
// direction. These are interpolated like any varying, so all vertices of one element must carry
// equal values, or method and origin would change across it. aLocal does vary: it is the offset
// from the element's centre, in aShape's units.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBorderColor;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aParams;
layout(location = 7) in vec2 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vBorderColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vParams;
out vec2 vFill;
void main() {
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vBorderColor = aBorderColor;
  vLocal = aLocal;
  vShape = aShape;
  vParams = aParams;
  vFill = aFill;
}
)";

// The UI elements: UI_MODE 0 a shape (rounded box by distance field), 1 a
// glyph from the atlas, 2 a texture in a rounded shape, 3 a flat colour; shapes and textures
// can be partly filled. Each mode, with and without the radial fill (an
// atan per pixel), is its own program, since a software rasteriser would
// run every branch for every pixel.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vBorderColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vParams;
in vec2 vFill;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 oColor;

float roundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
#if UI_MODE == 3
  oColor = vColor;
#elif UI_MODE == 4
  oColor = texture(uImage, vUv) * vColor;
#elif UI_MODE == 1
  oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
#else
  vec2 halfSize = max(vShape.xy, vec2(1e-3));
  vec2 t = vLocal / halfSize * 0.5 + 0.5;
  t.y = 1.0 - t.y;
  int method = int(vParams.z + 0.5);
  float amount = vParams.w;
  int origin = int(vFill.x + 0.5);
  if (method == 1) {
    if ((origin == 0 ? t.x : 1.0 - t.x) > amount) discard;
  } else if (method == 2) {
    if ((origin == 0 ? t.y : 1.0 - t.y) > amount) discard;
  }
#if UI_RADIAL
  else if (method == 3) {
    vec2 o = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
    vec2 d = t - 0.5;
    float ccw = atan(o.x * d.y - o.y * d.x, dot(o, d));
    float a = vFill.y > 0.5 ? -ccw : ccw;
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > amount) discard;
  }
#endif
  float soft = max(vParams.y, 1.0);
  float d = roundBox(vLocal, halfSize, vShape.z);
  float cover = 1.0 - smoothstep(-0.5 * soft, 0.5 * soft, d);
#if UI_MODE == 2
  vec4 c = texture(uImage, vUv) * vColor;
#else
  vec4 c = vColor;
#endif
  if (vShape.w > 0.0) c = mix(c, vBorderColor, smoothstep(-0.5, 0.5, d + vShape.w));
  oColor = vec4(c.rgb, c.a * cover);
#endif
}
)";

}  // namespace nl::shaders
