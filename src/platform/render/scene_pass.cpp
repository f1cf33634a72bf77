#include "platform/render/scene_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shaders.h"

namespace nl {

namespace {

bool sameLook(const Material& a, const Material& b) {
  return a.pattern == b.pattern && a.tint == b.tint && a.scale == b.scale &&
         a.emissive == b.emissive && a.doubleSided == b.doubleSided;
}

// Frustum planes (normal pointing inwards, w the offset) of a view-projection matrix.
ScenePass::Frustum frustumPlanes(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  ScenePass::Frustum p{t[3] + t[0], t[3] - t[0], t[3] + t[1],
                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

bool sphereVisible(const ScenePass::Frustum& planes, const Vec3& c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

float maxComponent(const Vec3& v) {
  return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z)));
}

}  // namespace

bool ScenePass::init(std::string& error) {
  for (int i = 0; i < kPatterns; ++i) {
    const auto pattern = static_cast<SurfacePattern>(i);
    const bool variableGloss = pattern == SurfacePattern::Tiles || pattern == SurfacePattern::Metal;
    const std::string defines = "#version 330 core\n#define PATTERN " + std::to_string(i) +
                                "\n#define VARIABLE_GLOSS " + (variableGloss ? "1" : "0") + "\n";
    const std::string vertex = defines + shaders::kSceneVertex;
    const std::string fragment = defines + shaders::kSceneFragment;
    const std::string name = "scene (" + std::string(surfacePatternName(pattern)) + ")";
    programs_[static_cast<std::size_t>(i)] =
        gl::Program::build(name, vertex.c_str(), fragment.c_str(), error);
    if (!programs_[static_cast<std::size_t>(i)]) return false;
  }
  return true;
}

void ScenePass::gather(const Scene* const* scenes, int count, const SceneLook& defaultLook,
                       FrameContent& out) {
  out.dynamicRenderers.clear();
  out.staticRenderers.clear();
  out.lights.clear();
  out.cameras.clear();
  out.look = defaultLook;
  bool lookFound = false;
  for (int s = 0; s < count; ++s) {
    if (!scenes[s]) continue;
    for (const auto& o : scenes[s]->objects()) {
      if (!o->activeInHierarchy() || o->destroyPending()) continue;
      for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        Component* comp = c.get();
        if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
          (r->isStatic ? out.staticRenderers : out.dynamicRenderers).push_back(r);
        } else if (auto* l = dynamic_cast<Light*>(comp)) {
          out.lights.push_back(l);
        } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
          out.cameras.push_back(cam);
        } else if (auto* rs = dynamic_cast<RenderSettings*>(comp); rs && !lookFound) {
          out.look = rs->look();
          lookFound = true;
        }
      }
    }
  }
}

ScenePass::GpuMesh ScenePass::upload(const std::vector<Vertex>& vertices,
                                     const std::vector<std::uint32_t>& indices) {
  GpuMesh g;
  g.vao = gl::makeVertexArray();
  g.vbo = gl::makeBuffer();
  g.ibo = gl::makeBuffer();
  glBindVertexArray(g.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const std::array<std::pair<int, std::size_t>, 5> attrs{{{3, offsetof(Vertex, pos)},
                                                          {3, offsetof(Vertex, normal)},
                                                          {4, offsetof(Vertex, color)},
                                                          {3, offsetof(Vertex, texPos)},
                                                          {1, offsetof(Vertex, texAxis)}}};
  for (GLuint i = 0; i < attrs.size(); ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].first, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(attrs[i].second));
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  return g;
}

namespace {

// The plane a triangle's pattern is projected on, from its object-space
// normals: the one the surface faces most (0 xy, 1 zy, 2 xz). Chosen per
// triangle so a pattern never smears across a face; meshes with uvs use xy.
float patternAxis(const Mesh& m, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
  if (m.hasUvs()) return 0;
  const Vec3 n = glm::abs(m.normals()[i0] + m.normals()[i1] + m.normals()[i2]);
  if (n.y >= n.x && n.y >= n.z) return 2;
  return n.x >= n.z ? 1.0f : 0.0f;
}

// One vertex of a mesh, with the pattern position either taken from the
// mesh's uvs or from its object-space position.
template <class V>
V meshVertex(const Mesh& m, std::size_t i, const Mat4* world, const glm::mat3* normalWorld,
             const Vec3& scale, const Color& tint, float axis) {
  V v{};
  const Vec3 p = m.positions()[i];
  const Vec3 n = m.normals()[i];
  const Vec3 wp = world ? Vec3(*world * Vec4(p, 1)) : p;
  const Vec3 wn = normalWorld ? glm::normalize(*normalWorld * n) : n;
  const Color c = (m.colors().empty() ? Color(1) : m.colors()[i]) * tint;
  const Vec3 tp = m.hasUvs() ? Vec3(m.uvs()[i], 0) : p * scale;
  for (int k = 0; k < 3; ++k) {
    v.pos[k] = wp[k];
    v.normal[k] = wn[k];
    v.texPos[k] = tp[k];
  }
  for (int k = 0; k < 4; ++k) v.color[k] = c[k];
  v.texAxis = axis;
  return v;
}

}  // namespace

const ScenePass::CachedMesh& ScenePass::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->serial());
  if (it != meshes_.end()) return it->second;
  // A corner shared by triangles projected on different planes is split.
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::unordered_map<std::uint64_t, std::uint32_t> made;
  const auto& src = mesh->indices();
  for (std::size_t t = 0; t + 2 < src.size(); t += 3) {
    const float axis = patternAxis(*mesh, src[t], src[t + 1], src[t + 2]);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint64_t key = std::uint64_t{src[t + k]} << 2 | static_cast<std::uint64_t>(axis);
      auto [at, fresh] = made.emplace(key, static_cast<std::uint32_t>(vertices.size()));
      if (fresh)
        vertices.push_back(
            meshVertex<Vertex>(*mesh, src[t + k], nullptr, nullptr, Vec3(1), Color(1), axis));
      indices.push_back(at->second);
    }
  }
  CachedMesh c{mesh, upload(vertices, indices), mesh->hasUvs()};
  return meshes_.emplace(mesh->serial(), std::move(c)).first->second;
}

namespace {

constexpr float kMaxEdge = 0.9f;  ///< Longest edge of a lit static triangle (m).

template <class V>
V midpoint(const V& a, const V& b) {
  V m{};
  const auto* pa = reinterpret_cast<const float*>(&a);
  const auto* pb = reinterpret_cast<const float*>(&b);
  auto* pm = reinterpret_cast<float*>(&m);
  for (std::size_t k = 0; k < sizeof(V) / sizeof(float); ++k) pm[k] = (pa[k] + pb[k]) * 0.5f;
  return m;
}

float distance2(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void ScenePass::subdivide(const Vertex& a, const Vertex& b, const Vertex& c,
                          std::vector<Vertex>& out, int depth) {
  // Light is worked out at the corners, so big faces are halved across their
  // longest edge until a lamp's pool can show on them.
  const float ab = distance2(a.pos, b.pos), bc = distance2(b.pos, c.pos),
              ca = distance2(c.pos, a.pos);
  const float longest = std::max(ab, std::max(bc, ca));
  if (longest <= kMaxEdge * kMaxEdge || depth >= 14) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  if (longest == ab) {
    const Vertex m = midpoint(a, b);
    subdivide(a, m, c, out, depth + 1);
    subdivide(m, b, c, out, depth + 1);
  } else if (longest == bc) {
    const Vertex m = midpoint(b, c);
    subdivide(a, b, m, out, depth + 1);
    subdivide(a, m, c, out, depth + 1);
  } else {
    const Vertex m = midpoint(c, a);
    subdivide(a, b, m, out, depth + 1);
    subdivide(m, b, c, out, depth + 1);
  }
}

void ScenePass::weld(Batch& b) {
  // Corners shared by neighbouring triangles are lit once: the vertex stage
  // of a software rasteriser runs on the calling thread.
  struct Hash {
    std::size_t operator()(const Vertex& v) const {
      const auto* p = reinterpret_cast<const std::uint32_t*>(&v);
      std::size_t h = 1469598103934665603ull;
      for (std::size_t k = 0; k < sizeof(Vertex) / 4; ++k) h = (h ^ p[k]) * 1099511628211ull;
      return h;
    }
  };
  struct Same {
    bool operator()(const Vertex& a, const Vertex& b) const {
      return std::memcmp(&a, &b, sizeof(Vertex)) == 0;
    }
  };
  std::unordered_map<Vertex, std::uint32_t, Hash, Same> seen;
  std::vector<Vertex> unique;
  b.indices.clear();
  for (const Vertex& v : b.vertices) {
    auto [it, fresh] = seen.emplace(v, static_cast<std::uint32_t>(unique.size()));
    if (fresh) unique.push_back(v);
    b.indices.push_back(it->second);
  }
  b.vertices = std::move(unique);
}

void ScenePass::rebuildStatic(const std::vector<MeshRenderer*>& renderers) {
  batches_.clear();
  ++staticRebuilds_;
  for (MeshRenderer* r : renderers) {
    const Material m = r->material();
    // See-through surfaces are sorted per object each frame, so they stay separate.
    if (m.transparent()) continue;
    const int layer = r->gameObject().layer();
    auto it = std::find_if(batches_.begin(), batches_.end(),
                           [&](const Batch& b) { return b.layer == layer && sameLook(b.look, m); });
    if (it == batches_.end()) {
      batches_.push_back({});
      it = batches_.end() - 1;
      it->look = m;
      it->look.color = Color(1);
      it->layer = layer;
    }
    const Transform& t = r->transform();
    const Mat4& world = t.localToWorld();
    const glm::mat3 normalWorld = glm::transpose(glm::inverse(glm::mat3(world)));
    const Mesh& mesh = *r->mesh();
    const Vec3 scale = t.lossyScale();
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const float axis = patternAxis(mesh, idx[i], idx[i + 1], idx[i + 2]);
      const Vertex a = meshVertex<Vertex>(mesh, idx[i], &world, &normalWorld, scale, m.color, axis);
      const Vertex b =
          meshVertex<Vertex>(mesh, idx[i + 1], &world, &normalWorld, scale, m.color, axis);
      const Vertex c =
          meshVertex<Vertex>(mesh, idx[i + 2], &world, &normalWorld, scale, m.color, axis);
      subdivide(a, b, c, it->vertices, 0);
    }
  }
  for (Batch& b : batches_) weld(b);
  for (Batch& b : batches_) {
    b.gpu = upload(b.vertices, b.indices);
    b.vertices.clear();
    b.vertices.shrink_to_fit();
    b.indices.clear();
    b.indices.shrink_to_fit();
  }
}

void ScenePass::prepare(const FrameContent& content) {
  scratchSignature_.clear();
  for (const MeshRenderer* r : content.staticRenderers)
    scratchSignature_.emplace_back(
        r->serial(), static_cast<std::uint64_t>(r->version()) << 32 | r->transform().version());
  if (scratchSignature_ != staticSignature_) {
    rebuildStatic(content.staticRenderers);
    std::swap(staticSignature_, scratchSignature_);
  }
  // Meshes made in code and dropped since free their GPU side now and then.
  if (++framesSincePurge_ >= 120) {
    framesSincePurge_ = 0;
    std::erase_if(meshes_, [](const auto& e) { return e.second.source.expired(); });
  }
}

gl::Program& ScenePass::useProgram(SurfacePattern pattern) {
  const auto i = static_cast<std::size_t>(pattern);
  gl::Program& p = programs_[i < programs_.size() ? i : 0];
  if (&p != current_) {
    p.use();
    current_ = &p;
  }
  if (programView_[i] != viewStamp_) {
    programView_[i] = viewStamp_;
    p.set("uViewProj", view_.viewProj);
    p.set("uCameraPos", view_.eye);
    // The shaders light in linear light; these arrive as seen on screen.
    const Vec3 ambient(view_.look.ambient), fog(view_.look.fogColor);
    p.set("uAmbient", ambient * ambient);
    p.set("uFogColor", fog * fog);
    p.set("uFogDensity", view_.look.fog ? view_.look.fogDensity : 0.0f);
    p.set("uLightCount", view_.lightCount);
    p.setArray("uLightPos", view_.lightPos.data(), shaders::kMaxLights);
    p.setArray("uLightColor", view_.lightColor.data(), shaders::kMaxLights);
    p.setArray("uLightSpot", view_.lightSpot.data(), shaders::kMaxLights);
  }
  return p;
}

void ScenePass::setLook(gl::Program& p, const Material& m, const Vec3& texScale,
                        const Mat4& model) {
  // Highlight strength and tightness per pattern: wood and cloth barely shine.
  struct Gloss {
    float shine, shininess;
  };
  static constexpr std::array<Gloss, kPatterns> kGloss{
      {{0.06f, 24}, {0.12f, 24}, {0.3f, 48}, {0.06f, 24}, {0.02f, 16}, {0.9f, 96}, {0.7f, 64}}};
  const Gloss g = kGloss[static_cast<std::size_t>(m.pattern) % kGloss.size()];
  p.set("uShine", g.shine);
  p.set("uShininess", g.shininess);
  p.set("uModel", model);
  p.set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(model))));
  p.set("uColor", m.color);
  p.set("uTint", m.tint);
  p.set("uEmissive", m.emissive * m.emissive);
  p.set("uPatternScale", m.scale);
  p.set("uTexScale", texScale);
}

void ScenePass::drawMesh(const GpuMesh& mesh, bool doubleSided, RenderCounters& counters) {
  if (doubleSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(mesh.vao.id());
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  if (doubleSided) glEnable(GL_CULL_FACE);
  ++counters.drawCalls;
  counters.triangles += mesh.indexCount / 3;
}

void ScenePass::draw(const FrameContent& content, const Camera& camera, int w, int h,
                     RenderCounters& counters) {
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1;
  const Mat4 viewProj = camera.projectionMatrix(aspect) * camera.viewMatrix();
  const Vec3 eye = camera.transform().position();
  const auto planes = frustumPlanes(viewProj);
  const LayerMask mask = camera.cullingMask;

  glViewport(0, 0, w, h);
  const Color& cc = camera.clearColor;
  glClearColor(cc.r, cc.g, cc.b, cc.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world is left-handed (+Z forward), so outward faces wind clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  ++viewStamp_;
  current_ = nullptr;
  view_.viewProj = viewProj;
  view_.eye = eye;
  view_.look = content.look;

  // Directional lights first, then the lamps whose reach comes nearest the camera.
  std::vector<std::pair<float, const Light*>> ranked;
  for (const Light* l : content.lights) {
    if (l->intensity <= 0) continue;
    const LightType type = l->lightType();
    const float score =
        type == LightType::Directional
            ? -1.0f
            : std::max(0.0f, glm::length(l->transform().position() - eye) - l->range);
    if (score > camera.farClip) continue;
    ranked.emplace_back(score, l);
  }
  std::sort(ranked.begin(), ranked.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const int lightCount = std::min(static_cast<int>(ranked.size()), shaders::kMaxLights);
  view_.lightCount = lightCount;
  for (int i = 0; i < lightCount; ++i) {
    const Light& l = *ranked[static_cast<std::size_t>(i)].second;
    const LightType type = l.lightType();
    const Vec3 fwd = l.transform().forward();
    const Vec3 linear = Vec3(l.color) * Vec3(l.color) * l.intensity;
    const auto k = static_cast<std::size_t>(i);
    // Directional: w 0 and xyz towards the light. Non-spots get a cone that never fades.
    view_.lightPos[k] =
        type == LightType::Directional ? Vec4(-fwd, 0) : Vec4(l.transform().position(), 1);
    view_.lightColor[k] =
        Vec4(linear, type == LightType::Directional ? 0.0f : 1.0f / (l.range * l.range));
    // A spot fades from its edge (cos of the half angle) to 30 % of the way
    // in: clamp((c - outer) * steep) = clamp(dot(-l, axis * steep) - outer * steep).
    view_.lightSpot[k] = Vec4(0, 0, 0, -1);
    if (type == LightType::Spot) {
      const float outer = std::cos(glm::radians(l.spotAngle * 0.5f));
      const float steep = 1.0f / std::max(1e-4f, (1.0f - outer) * 0.3f);
      view_.lightSpot[k] = Vec4(fwd * steep, outer * steep);
    }
  }
  counters.lights = std::max(counters.lights, lightCount);

  std::vector<SeeThrough> seeThrough;
  drawOpaque(content, mask, planes, eye, &seeThrough, counters);
  glDepthMask(GL_FALSE);

  for (const MeshRenderer* r : content.staticRenderers) {
    const Material m = r->material();
    if (!m.transparent() || !mask.contains(r->gameObject().layer()) || !visible(*r, planes))
      continue;
    seeThrough.push_back({r, m, glm::length(r->transform().position() - eye)});
  }
  if (!seeThrough.empty()) {
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const SeeThrough& a, const SeeThrough& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const SeeThrough& it : seeThrough) drawOne(*it.renderer, it.look, counters);
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

bool ScenePass::visible(const MeshRenderer& r, const Frustum& planes) const {
  const Mesh& mesh = *r.mesh();
  const Transform& t = r.transform();
  const Vec3 center = t.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
  return sphereVisible(planes, center, mesh.boundingRadius() * maxComponent(t.lossyScale()));
}

void ScenePass::drawOne(const MeshRenderer& r, const Material& m, RenderCounters& counters) {
  const CachedMesh& g = gpuMesh(r.mesh());
  setLook(useProgram(m.pattern), m, g.hasUvs ? Vec3(1) : r.transform().lossyScale(),
          r.transform().localToWorld());
  drawMesh(g.gpu, m.doubleSided, counters);
}

void ScenePass::drawOpaque(const FrameContent& content, LayerMask mask, const Frustum& planes,
                           const Vec3& eye, std::vector<SeeThrough>* seeThrough,
                           RenderCounters& counters) {
  for (const Batch& b : batches_) {
    if (!mask.contains(b.layer)) continue;
    setLook(useProgram(b.look.pattern), b.look, Vec3(1), Mat4(1));
    drawMesh(b.gpu, b.look.doubleSided, counters);
  }
  for (const MeshRenderer* r : content.dynamicRenderers) {
    if (!mask.contains(r->gameObject().layer()) || !visible(*r, planes)) continue;
    const Material m = r->material();
    if (m.transparent()) {
      if (seeThrough) seeThrough->push_back({r, m, glm::length(r->transform().position() - eye)});
      continue;
    }
    drawOne(*r, m, counters);
  }
}

}  // namespace nl
