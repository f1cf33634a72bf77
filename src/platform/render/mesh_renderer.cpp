/*
 * Holds a drawable object's look as plain fields and resolves them into a mesh and a Material on
 * request. awake reports bad names but keeps them, so mesh and material apply the fallbacks
 * themselves on every call. setMesh and setMaterial bump the version; writing a field directly
 * does not.
 */
#include "platform/render/mesh_renderer.h"

#include <atomic>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nl {

namespace {
std::atomic<std::uint64_t> nextRendererSerial{1};
}  // namespace

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
  b.field("shape", &MeshRenderer::shape)
      .field("color", &MeshRenderer::color)
      .field("emissive", &MeshRenderer::emissive)
      .field("pattern", &MeshRenderer::pattern)
      .field("tint", &MeshRenderer::tint)
      .field("patternScale", &MeshRenderer::patternScale)
      .field("doubleSided", &MeshRenderer::doubleSided)
      .field("isStatic", &MeshRenderer::isStatic);
}

MeshRenderer::MeshRenderer() : serial_(nextRendererSerial.fetch_add(1)) {}

void MeshRenderer::awake() {
  // Scene data mistakes are reported once, where the object is named; drawing
  // then falls back to a box or a plain surface.
  PrimitiveShape s;
  // A mesh set before awake silences this check, as shape is then unused. An empty shape is
  // unknown and warns, whereas an empty pattern means none.
  if (!custom_ && !parsePrimitiveShape(shape, s))
    log::warn("MeshRenderer on '{}': unknown shape '{}', drawing a box", gameObject().name(),
              shape);
  SurfacePattern p;
  if (!parseSurfacePattern(pattern, p))
    log::warn("MeshRenderer on '{}': unknown pattern '{}', drawing a plain surface",
              gameObject().name(), pattern);
  if (!(patternScale > 0)) {
    log::warn("MeshRenderer on '{}': patternScale {} must be above 0, using 1", gameObject().name(),
              patternScale);
    patternScale = 1;
  }
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh) {
  custom_ = std::move(mesh);
  markChanged();
}

// Returns a reference, either to this renderer's own pointer, which a later setMesh changes, or to
// the shared primitive.
const std::shared_ptr<const Mesh>& MeshRenderer::mesh() const {
  if (custom_) return custom_;
  PrimitiveShape s = PrimitiveShape::Box;
  if (!parsePrimitiveShape(shape, s)) s = PrimitiveShape::Box;
  return Mesh::primitive(s);
}

Material MeshRenderer::material() const {
  Material m;
  m.color = color;
  m.emissive = glm::max(emissive, Vec3(0));
  if (!parseSurfacePattern(pattern, m.pattern)) m.pattern = SurfacePattern::None;
  m.tint = tint;
  // Checked again here because the field is public and may change after awake; NaN also becomes 1.
  m.scale = patternScale > 0 ? patternScale : 1;
  m.doubleSided = doubleSided;
  return m;
}

// Stores the values as given; negative emissive and bad scales are corrected when material reads
// them back.
void MeshRenderer::setMaterial(const Material& m) {
  color = m.color;
  emissive = m.emissive;
  pattern = std::string(surfacePatternName(m.pattern));
  tint = m.tint;
  patternScale = m.scale;
  doubleSided = m.doubleSided;
  markChanged();
}

}  // namespace nl
