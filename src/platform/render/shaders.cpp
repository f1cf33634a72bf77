#include "platform/render/shaders.h"

namespace nl::shaders {

const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aTexPos;
layout(location = 4) in vec3 aTexNrm;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uTexScale;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vTexPos;
out vec3 vTexNrm;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = transpose(inverse(mat3(uModel))) * aNormal;
  vColor = aColor;
  vTexPos = aTexPos * uTexScale;
  vTexNrm = aTexNrm;
  gl_Position = uViewProj * w;
}
)";

// Colours arrive as seen on screen; lighting and fog run in linear light and
// the result is encoded back for the screen with a soft shoulder so bright
// lamps glow instead of clipping.
const char* const kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vTexPos;
in vec3 vTexNrm;
uniform vec4 uColor;
uniform vec4 uTint;
uniform vec3 uEmissive;
uniform int uPattern;
uniform float uPatternScale;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
out vec4 oColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
// Lines of width w (in cells) at every integer of x, anti-aliased by the pixel footprint.
float lines(float x, float w) {
  float fw = max(fwidth(x), 1e-4);
  float d = abs(fract(x + 0.5) - 0.5);
  return 1.0 - smoothstep(w * 0.5, w * 0.5 + fw, d);
}

vec2 patternCoords() {
  vec3 n = abs(vTexNrm);
  vec3 p = vTexPos / uPatternScale;
  if (n.y >= n.x && n.y >= n.z) return p.xz;
  if (n.x >= n.z) return p.zy;
  return p.xy;
}

// How much of the tint shows (0 base, 1 tint), and the surface's shine.
float surface(vec2 uv, out float shine, out float shininess) {
  shine = 0.06;
  shininess = 24.0;
  if (uPattern == 1) {  // wood: 0.18 m planks, staggered 1.6 m boards
    float row = floor(uv.y / 0.18);
    float along = uv.x + hash(vec2(row, 3.0)) * 7.0;
    float board = floor(along / 1.6);
    float tone = hash(vec2(row, board));
    float grain = noise(vec2(along * 2.0, uv.y * 30.0));
    float rings = 0.5 + 0.5 * sin(along * 9.0 + grain * 5.0 + tone * 20.0);
    float seam = max(lines(uv.y / 0.18, 0.05), lines(along / 1.6, 0.006));
    shine = 0.12;
    return clamp(0.15 + 0.25 * tone + 0.2 * rings * grain + seam, 0.0, 1.0);
  }
  if (uPattern == 2) {  // tiles: 0.3 m squares
    vec2 cell = floor(uv / 0.3);
    float grout = max(lines(uv.x / 0.3, 0.05), lines(uv.y / 0.3, 0.05));
    shine = 0.3 * (1.0 - grout);
    shininess = 48.0;
    return max(grout, 0.12 * hash(cell));
  }
  if (uPattern == 3) {  // wallpaper: 0.16 m stripes with a small diamond motif
    float stripe = lines(uv.x / 0.16, 0.35);
    vec2 m = fract(uv / vec2(0.16, 0.22) + vec2(0.5, 0.0)) - 0.5;
    float motif = 1.0 - smoothstep(0.12, 0.12 + fwidth(uv.x) * 8.0, abs(m.x) + abs(m.y));
    return clamp(0.35 * stripe + 0.3 * motif, 0.0, 1.0);
  }
  if (uPattern == 4) {  // fabric: fine weave
    float warp = 0.5 + 0.5 * sin(uv.x * 380.0);
    float weft = 0.5 + 0.5 * sin(uv.y * 380.0);
    float fade = clamp(1.0 - fwidth(uv.x) * 120.0, 0.0, 1.0);
    shine = 0.02;
    return (0.25 * warp * weft + 0.15 * noise(uv * 9.0)) * fade + 0.1;
  }
  if (uPattern == 5) {  // glass: faint streaks
    shine = 0.9;
    shininess = 96.0;
    return 0.2 * noise(vec2(uv.x * 3.0 + uv.y * 3.0, 0.5));
  }
  if (uPattern == 6) {  // metal: brushed along the first axis
    shine = 0.7;
    shininess = 64.0;
    return 0.35 * noise(vec2(uv.x * 4.0, uv.y * 220.0));
  }
  return 0.0;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);

  float shine, shininess;
  float t = surface(patternCoords(), shine, shininess);
  vec4 baseColor = vColor * uColor;
  vec3 tint = uTint.a > 0.0 ? uTint.rgb * vColor.rgb : baseColor.rgb * 0.55;
  vec3 albedo = toLinear(mix(baseColor.rgb, tint, t));

  // Up-facing surfaces catch a little more of the room's bounce light.
  vec3 diffuse = toLinear(uAmbient) * (0.8 + 0.2 * n.y);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l;
    float att = 1.0;
    if (uLightPos[i].w < 0.5) {
      l = -uLightPos[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - vWorld;
      float dl = length(d);
      l = d / max(dl, 1e-4);
      float r = uLightColor[i].w;
      float edge = clamp(1.0 - (dl * dl) / (r * r), 0.0, 1.0);
      att = edge * edge / (1.0 + 0.7 * dl * dl);
      if (uLightPos[i].w > 1.5) {
        float c = dot(-l, uLightSpot[i].xyz);
        float outer = uLightSpot[i].w;
        att *= smoothstep(outer, outer + (1.0 - outer) * 0.3, c);
      }
    }
    float ndl = dot(n, l);
    // A little wrap keeps faces turned just away from a lamp from going black.
    float lambert = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
    vec3 lc = uLightColor[i].rgb * att;
    diffuse += lc * lambert;
    if (ndl > 0.0) specular += lc * shine * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
  }
  vec3 color = albedo * diffuse + specular + toLinear(uEmissive);

  float alpha = baseColor.a;
  if (uPattern == 5) {
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    alpha = clamp(min(alpha, 0.35) + fresnel * 0.5 + length(specular) * 0.5, 0.0, 0.85);
  }

  float f = uFogDensity * dist;
  color = mix(color, toLinear(uFogColor), 1.0 - exp(-f * f));
  color = color * (1.0 + color / 4.0) / (1.0 + color);
  oColor = vec4(pow(color, vec3(1.0 / 2.2)), alpha);
}
)";

const char* const kUiVertex = R"(#version 330 core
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

// One shader for every UI element: mode 0 a shape (rounded box by distance
// field), 1 a glyph from the atlas, 2 a texture in a rounded shape; shapes
// and textures can be partly filled.
const char* const kUiFragment = R"(#version 330 core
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
  int mode = int(vParams.x + 0.5);
  if (mode == 1) {
    oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    return;
  }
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
  } else if (method == 3) {
    vec2 o = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
    vec2 d = t - 0.5;
    float ccw = atan(o.x * d.y - o.y * d.x, dot(o, d));
    float a = vFill.y > 0.5 ? -ccw : ccw;
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > amount) discard;
  }
  float soft = max(vParams.y, 1.0);
  float d = roundBox(vLocal, halfSize, vShape.z);
  float cover = 1.0 - smoothstep(-0.5 * soft, 0.5 * soft, d);
  vec4 c = mode == 2 ? texture(uImage, vUv) * vColor : vColor;
  if (vShape.w > 0.0) c = mix(c, vBorderColor, smoothstep(-0.5, 0.5, d + vShape.w));
  oColor = vec4(c.rgb, c.a * cover);
}
)";

}  // namespace nl::shaders
