#include "platform/render/scene_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shaders.h"

namespace nl {

namespace {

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

bool boxVisible(const ScenePass::Frustum& planes, const Vec3& lo, const Vec3& hi) {
  for (const Vec4& p : planes) {
    // The corner furthest along the plane's normal.
    const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (glm::dot(Vec3(p), far) + p.w < 0) return false;
  }
  return true;
}

float maxComponent(const Vec3& v) {
  return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z)));
}

}  // namespace

bool ScenePass::init(std::string& /*error*/) {
  // Every program, the plain one too, is built when first drawn: the main
  // menu's first frame draws no scene (its picture waits for the second), so
  // the shader compiler stays off the way to it. A refused pattern program
  // falls back to the plain one; a refused plain one is logged and its
  // draws show nothing.
  return true;
}

bool ScenePass::buildProgram(int i, std::string& error) {
  const auto pattern = static_cast<SurfacePattern>(i);
  const bool variableGloss = pattern == SurfacePattern::Tiles || pattern == SurfacePattern::Metal;
  const std::string defines = "#define PATTERN " + std::to_string(i) + "\n#define VARIABLE_GLOSS " +
                              (variableGloss ? "1" : "0") + "\n";
  const std::string vertex = defines + shaders::kSceneVertex;
  const std::string fragment = defines + shaders::kSceneFragment;
  const std::string name = "scene (" + std::string(surfacePatternName(pattern)) + ")";
  gl::Program& p = programs_[static_cast<std::size_t>(i)];
  p = gl::Program::build(name, vertex.c_str(), fragment.c_str(), error);
  programTried_[static_cast<std::size_t>(i)] = true;
  return static_cast<bool>(p);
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

const ScenePass::CachedMesh& ScenePass::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->serial());
  if (it != meshes_.end()) return it->second;
  CachedMesh c{mesh, uploadObjectMesh(*mesh), mesh->hasUvs()};
  return meshes_.emplace(mesh->serial(), std::move(c)).first->second;
}

void ScenePass::prepare(const FrameContent& content) {
  scratchSignature_.clear();
  for (const MeshRenderer* r : content.staticRenderers)
    scratchSignature_.emplace_back(
        r->serial(), static_cast<std::uint64_t>(r->version()) << 32 | r->transform().version());
  // The lamps decide where faces are cut fine, so one that moves, comes or
  // goes merges the geometry again (house lamps stay put; their brightness
  // is read each frame and does not count).
  lamps_.clear();
  for (const Light* l : content.lights) {
    if (l->lightType() == LightType::Directional) continue;
    const Vec3 p = l->transform().position();
    lamps_.push_back({p, l->range});
    std::uint64_t bits[2] = {};
    std::memcpy(bits, &p, sizeof p);
    std::memcpy(reinterpret_cast<char*>(bits) + sizeof p, &l->range, sizeof l->range);
    scratchSignature_.emplace_back(bits[0], bits[1]);
  }
  if (scratchSignature_ != staticSignature_) {
    batches_ = buildStaticBatches(content.staticRenderers, lamps_);
    occluders_ = buildOccluders(content.staticRenderers);
    ++staticRebuilds_;
    std::swap(staticSignature_, scratchSignature_);
  }
  // Meshes made in code and dropped since free their GPU side now and then.
  if (++framesSincePurge_ >= 120) {
    framesSincePurge_ = 0;
    std::erase_if(meshes_, [](const auto& e) { return e.second.source.expired(); });
  }
}

std::uint32_t ScenePass::lightsReaching(const Vec3& lo, const Vec3& hi) const {
  std::uint32_t mask = 0;
  for (int i = 0; i < view_.lightCount; ++i) {
    const Vec4& reach = view_.lightReach[static_cast<std::size_t>(i)];
    const Vec3 centre(reach);
    const Vec3 nearest = glm::clamp(centre, lo, hi);
    const Vec3 d = nearest - centre;
    if (reach.w < 0 || glm::dot(d, d) <= reach.w * reach.w) mask |= 1u << i;
  }
  return mask;
}

gl::Program& ScenePass::useProgram(SurfacePattern pattern, std::uint32_t lights) {
  auto i = static_cast<std::size_t>(pattern);
  if (i >= programs_.size()) i = 0;
  if (!programTried_[i]) {
    std::string error;
    if (!buildProgram(static_cast<int>(i), error))
      log::error("{}; {}", error,
                 i == 0 ? "the scenes cannot be drawn" : "its surfaces are drawn plain");
  }
  if (!programs_[i] && !programTried_[0]) {
    std::string error;
    if (!buildProgram(0, error)) log::error("{}; the scenes cannot be drawn", error);
  }
  if (!programs_[i]) i = 0;
  gl::Program& p = programs_[i];
  if (&p != current_) {
    p.use();
    current_ = &p;
  }
  if (programView_[i] != viewStamp_) {
    programView_[i] = viewStamp_;
    p.set("uViewProj", view_.viewProj);
    p.set("uCameraPos", view_.eye);
    p.set("uGammaPoly", view_.curve);
    // The shaders light in linear light; these arrive as seen on screen.
    const Vec3 ambient(view_.look.ambient), fog(view_.look.fogColor);
    p.set("uAmbient", ambient * ambient);
    p.set("uFogColor", fog * fog);
    p.set("uFogDensity", view_.look.fog ? view_.look.fogDensity : 0.0f);
    programLights_[i] = ~lights;
  }
  // Only the lights that reach a draw are looped over by its vertices: in a
  // house most lamps light one room.
  if (programLights_[i] != lights) {
    programLights_[i] = lights;
    std::array<Vec4, shaders::kMaxLights> pos{}, color{}, spot{};
    int n = 0;
    for (int k = 0; k < view_.lightCount; ++k) {
      if (!(lights & (1u << k))) continue;
      const auto from = static_cast<std::size_t>(k), to = static_cast<std::size_t>(n++);
      pos[to] = view_.lightPos[from];
      color[to] = view_.lightColor[from];
      spot[to] = view_.lightSpot[from];
    }
    p.set("uLightCount", n);
    p.setArray("uLightPos", pos.data(), n);
    p.setArray("uLightColor", color.data(), n);
    p.setArray("uLightSpot", spot.data(), n);
  }
  return p;
}

void ScenePass::setLook(gl::Program& p, const Material& m, const Vec3& texScale,
                        const Mat4& model) {
  // Highlight strength and tightness per pattern: wood and cloth barely shine.
  struct Gloss {
    float shine, shininess;
  };
  static constexpr std::array<Gloss, kPatterns> kGloss{{{0.06f, 24},
                                                        {0.12f, 24},
                                                        {0.3f, 48},
                                                        {0.06f, 24},
                                                        {0.02f, 16},
                                                        {0.9f, 96},
                                                        {0.7f, 64},
                                                        {0.04f, 16},
                                                        {0.08f, 24},
                                                        {0.02f, 16},
                                                        {0.03f, 16},
                                                        {0.0f, 16}}};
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
  // A software rasteriser bins the whole frame on this thread and only then
  // lets its workers shade it; handing over the work every few thousand
  // triangles lets them shade while the rest is binned.
  if (flushTriangles_ > 0 && (trianglesSinceFlush_ += mesh.indexCount / 3) >= flushTriangles_) {
    glFlush();
    trianglesSinceFlush_ = 0;
  }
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
  const float e = 1.0f / brightness_;
  glClearColor(std::pow(cc.r, e), std::pow(cc.g, e), std::pow(cc.b, e), cc.a);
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
  view_.curve = curve_;
  view_.look = content.look;
  if (!camera.fog) view_.look.fog = false;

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
    view_.lightReach[k] = type == LightType::Directional ? Vec4(0, 0, 0, -1)
                                                         : Vec4(l.transform().position(), l.range);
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

  drawOccluders(camera, viewProj, aspect, planes, eye);
  std::vector<SeeThrough> seeThrough;
  viewer_ = &camera.transform();
  held_.clear();
  drawOpaque(content, mask, planes, eye, seeThrough, counters);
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
  // What the viewer holds (objects below the camera) is drawn last over a
  // fresh depth buffer, so a carried object never sinks into a wall it is
  // pushed against.
  if (!held_.empty()) {
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const SeeThrough& it : held_) {
      if (it.look.transparent()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      drawOne(*it.renderer, it.look, counters);
      glDisable(GL_BLEND);
    }
  }
  glBindVertexArray(0);
}

bool ScenePass::visible(const MeshRenderer& r, const Frustum& planes) const {
  const Mesh& mesh = *r.mesh();
  const Transform& t = r.transform();
  const Vec3 center = t.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
  const float radius = mesh.boundingRadius() * maxComponent(t.lossyScale());
  return sphereVisible(planes, center, radius) &&
         occlusion_.boxVisible(center - Vec3(radius), center + Vec3(radius));
}

void ScenePass::drawOccluders(const Camera& camera, const Mat4& viewProj, float aspect,
                              const Frustum& planes, const Vec3& eye) {
  // A parallel view (the map) looks down on everything; it gains nothing.
  if (camera.orthographic || occluders_.empty()) {
    occlusion_.disable();
    return;
  }
  occlusion_.begin(viewProj, aspect);
  const LayerMask mask = camera.cullingMask;
  for (const Occluder& o : occluders_) {
    if (!mask.contains(o.layer) || !boxVisible(planes, o.boundsMin, o.boundsMax)) continue;
    for (std::size_t i = 0; i + 2 < o.corners.size(); i += 3) {
      const Vec3& a = o.corners[i];
      const Vec3& b = o.corners[i + 1];
      const Vec3& c = o.corners[i + 2];
      // A culled back face hides nothing.
      if (!o.doubleSided && glm::dot(glm::cross(b - a, c - a), eye - a) <= 0) continue;
      occlusion_.addTriangle(a, b, c);
    }
  }
}

void ScenePass::drawOne(const MeshRenderer& r, const Material& m, RenderCounters& counters) {
  const CachedMesh& g = gpuMesh(r.mesh());
  const Mesh& mesh = *r.mesh();
  const Transform& t = r.transform();
  const Vec3 centre = t.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
  const Vec3 radius(mesh.boundingRadius() * maxComponent(t.lossyScale()));
  setLook(useProgram(m.pattern, lightsReaching(centre - radius, centre + radius)), m,
          g.hasUvs ? Vec3(1) : r.transform().lossyScale(), r.transform().localToWorld());
  drawMesh(g.gpu, m.doubleSided, counters);
}

void ScenePass::drawOpaque(const FrameContent& content, LayerMask mask, const Frustum& planes,
                           const Vec3& eye, std::vector<SeeThrough>& seeThrough,
                           RenderCounters& counters) {
  solids_.clear();
  for (const StaticBatch& b : batches_) {
    if (!mask.contains(b.layer) || !boxVisible(planes, b.boundsMin, b.boundsMax)) continue;
    if (!occlusion_.boxVisible(b.boundsMin, b.boundsMax)) {
      ++counters.occluded;
      continue;
    }
    const Vec3 nearest = glm::clamp(eye, b.boundsMin, b.boundsMax);
    solids_.push_back({&b, nullptr, b.look, b.large, glm::length(nearest - eye)});
  }
  for (const MeshRenderer* r : content.dynamicRenderers) {
    if (!mask.contains(r->gameObject().layer()) || !visible(*r, planes)) continue;
    const Material m = r->material();
    const float distance = glm::length(r->transform().position() - eye);
    if (r->transform().isChildOf(*viewer_)) {
      held_.push_back({r, m, distance});
      continue;
    }
    if (m.transparent()) {
      seeThrough.push_back({r, m, distance});
      continue;
    }
    const float size = worldSize(*r);
    solids_.push_back({nullptr, r, m, size > kLargeSize, std::max(0.0f, distance - size)});
  }
  // Stable, so draws at the same distance keep the order they were made in.
  // The sky lies behind everything: last, so only the pixels it shows are shaded.
  auto rank = [](const Solid& s) {
    return s.look.pattern == SurfacePattern::Sky ? 2 : s.large ? 1 : 0;
  };
  std::stable_sort(solids_.begin(), solids_.end(), [&](const Solid& a, const Solid& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.distance < b.distance;
  });
  for (const Solid& s : solids_) {
    if (s.batch) {
      const std::uint32_t lights = lightsReaching(s.batch->boundsMin, s.batch->boundsMax);
      setLook(useProgram(s.look.pattern, lights), s.look, Vec3(1), Mat4(1));
      drawMesh(s.batch->gpu, s.look.doubleSided, counters);
    } else {
      drawOne(*s.renderer, s.look, counters);
    }
  }
}

}  // namespace nl
