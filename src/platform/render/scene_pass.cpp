#include "platform/render/scene_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1],
                        t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

float maxComponent(const Vec3& v) {
  return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z)));
}

}  // namespace

bool ScenePass::init(std::string& error) {
  program_ = gl::Program::build("scene", shaders::kSceneVertex, shaders::kSceneFragment, error);
  return static_cast<bool>(program_);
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
                                                          {3, offsetof(Vertex, texNrm)}}};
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

// One vertex of a mesh, with the pattern coordinates either taken from the
// mesh's uvs or from its object-space position and normal.
template <class V>
V meshVertex(const Mesh& m, std::size_t i, const Mat4* world, const glm::mat3* normalWorld,
             const Vec3& scale, const Color& tint) {
  V v{};
  const Vec3 p = m.positions()[i];
  const Vec3 n = m.normals()[i];
  const Vec3 wp = world ? Vec3(*world * Vec4(p, 1)) : p;
  const Vec3 wn = normalWorld ? glm::normalize(*normalWorld * n) : n;
  const Color c = (m.colors().empty() ? Color(1) : m.colors()[i]) * tint;
  Vec3 tp = p * scale, tn = n;
  if (m.hasUvs()) {
    tp = Vec3(m.uvs()[i], 0);
    tn = Vec3(0, 0, 1);
  }
  for (int k = 0; k < 3; ++k) {
    v.pos[k] = wp[k];
    v.normal[k] = wn[k];
    v.texPos[k] = tp[k];
    v.texNrm[k] = tn[k];
  }
  for (int k = 0; k < 4; ++k) v.color[k] = c[k];
  return v;
}

}  // namespace

const ScenePass::CachedMesh& ScenePass::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->serial());
  if (it != meshes_.end()) return it->second;
  std::vector<Vertex> vertices;
  vertices.reserve(mesh->positions().size());
  for (std::size_t i = 0; i < mesh->positions().size(); ++i)
    vertices.push_back(meshVertex<Vertex>(*mesh, i, nullptr, nullptr, Vec3(1), Color(1)));
  CachedMesh c{mesh, upload(vertices, mesh->indices()), mesh->hasUvs()};
  return meshes_.emplace(mesh->serial(), std::move(c)).first->second;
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
    const auto base = static_cast<std::uint32_t>(it->vertices.size());
    for (std::size_t i = 0; i < mesh.positions().size(); ++i)
      it->vertices.push_back(
          meshVertex<Vertex>(mesh, i, &world, &normalWorld, t.lossyScale(), m.color));
    for (std::uint32_t idx : mesh.indices()) it->indices.push_back(base + idx);
  }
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

void ScenePass::setLook(const Material& m, const Vec3& texScale) {
  program_.set("uColor", m.color);
  program_.set("uTint", m.tint);
  program_.set("uEmissive", m.emissive);
  program_.set("uPattern", static_cast<int>(m.pattern));
  program_.set("uPatternScale", m.scale);
  program_.set("uTexScale", texScale);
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

  program_.use();
  program_.set("uViewProj", viewProj);
  program_.set("uCameraPos", eye);
  program_.set("uAmbient", Vec3(content.look.ambient));
  program_.set("uFogColor", Vec3(content.look.fogColor));
  program_.set("uFogDensity", content.look.fog ? content.look.fogDensity : 0.0f);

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
  std::array<Vec4, shaders::kMaxLights> pos{}, col{}, spot{};
  for (int i = 0; i < lightCount; ++i) {
    const Light& l = *ranked[static_cast<std::size_t>(i)].second;
    const LightType type = l.lightType();
    const Vec3 fwd = l.transform().forward();
    const Vec3 linear = glm::pow(glm::max(Vec3(l.color), Vec3(0)), Vec3(2.2f)) * l.intensity;
    const auto k = static_cast<std::size_t>(i);
    pos[k] = type == LightType::Directional
                 ? Vec4(fwd, 0)
                 : Vec4(l.transform().position(), type == LightType::Spot ? 2 : 1);
    col[k] = Vec4(linear, l.range);
    spot[k] = Vec4(fwd, std::cos(glm::radians(l.spotAngle * 0.5f)));
  }
  program_.set("uLightCount", lightCount);
  program_.setArray("uLightPos", pos.data(), shaders::kMaxLights);
  program_.setArray("uLightColor", col.data(), shaders::kMaxLights);
  program_.setArray("uLightSpot", spot.data(), shaders::kMaxLights);
  counters.lights = std::max(counters.lights, lightCount);

  program_.set("uModel", Mat4(1));
  for (const Batch& b : batches_) {
    if (!mask.contains(b.layer)) continue;
    setLook(b.look, Vec3(1));
    drawMesh(b.gpu, b.look.doubleSided, counters);
  }

  struct Item {
    const MeshRenderer* renderer;
    Material look;
    float distance;
  };
  std::vector<Item> seeThrough;
  auto visible = [&](const MeshRenderer& r, const Mesh& mesh) {
    const Transform& t = r.transform();
    const Vec3 center = t.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
    return sphereVisible(planes, center, mesh.boundingRadius() * maxComponent(t.lossyScale()));
  };
  auto drawOne = [&](const MeshRenderer& r, const Material& m) {
    const CachedMesh& g = gpuMesh(r.mesh());
    program_.set("uModel", r.transform().localToWorld());
    setLook(m, g.hasUvs ? Vec3(1) : r.transform().lossyScale());
    drawMesh(g.gpu, m.doubleSided, counters);
  };
  for (const MeshRenderer* r : content.dynamicRenderers) {
    if (!mask.contains(r->gameObject().layer()) || !visible(*r, *r->mesh())) continue;
    const Material m = r->material();
    if (m.transparent()) {
      seeThrough.push_back({r, m, glm::length(r->transform().position() - eye)});
      continue;
    }
    drawOne(*r, m);
  }
  for (const MeshRenderer* r : content.staticRenderers) {
    const Material m = r->material();
    if (!m.transparent() || !mask.contains(r->gameObject().layer()) || !visible(*r, *r->mesh()))
      continue;
    seeThrough.push_back({r, m, glm::length(r->transform().position() - eye)});
  }
  if (!seeThrough.empty()) {
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : seeThrough) drawOne(*it.renderer, it.look);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

}  // namespace nl
