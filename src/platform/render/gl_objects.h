#pragma once
// Private to the renderer: owning wrappers for GL objects and a shader
// program with cached uniform locations. Needs a current GL context.

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/math.h"

namespace nl::gl {

/// Owns one GL name; `Deleter` frees it.
template <void (*Deleter)(GLuint)>
class Object {
 public:
  Object() = default;
  explicit Object(GLuint id) : id_(id) {}
  ~Object() { reset(); }
  Object(Object&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Object& operator=(Object&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Deleter(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Object<deleteBuffer>;
using VertexArray = Object<deleteVertexArray>;
using Texture = Object<deleteTexture>;
using Framebuffer = Object<deleteFramebuffer>;
using Renderbuffer = Object<deleteRenderbuffer>;

/// Whether the current context is OpenGL ES 3 (else desktop OpenGL 3.3 core).
bool isEs();

/// The lines every shader stage starts with, for the current context: the
/// version ("#version 330 core" or "#version 300 es") and, on ES, the default
/// precisions (high, as the pattern hashes need every bit of a float).
std::string shaderPrelude();

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();
Framebuffer makeFramebuffer();
Renderbuffer makeRenderbuffer();

class Program {
 public:
  /// Compiles and links; on failure returns an empty program and fills `error`
  /// with the driver's log. The sources carry no #version line: each stage
  /// gets shaderPrelude() first (a #version line of its own is dropped, so a
  /// shader written for one API still builds for both).
  static Program build(std::string_view name, const char* vertex, const char* fragment,
                       std::string& error);
  Program() = default;

  explicit operator bool() const { return static_cast<bool>(id_); }
  void use() const { glUseProgram(id_.id()); }
  GLint location(const char* name);

  void set(const char* name, int v) { glUniform1i(location(name), v); }
  void set(const char* name, float v) { glUniform1f(location(name), v); }
  void set(const char* name, const Vec2& v) { glUniform2f(location(name), v.x, v.y); }
  void set(const char* name, const Vec3& v) { glUniform3f(location(name), v.x, v.y, v.z); }
  void set(const char* name, const Vec4& v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const Mat4& m);
  void set(const char* name, const glm::mat3& m);
  void setArray(const char* name, const Vec4* v, int count);

 private:
  Object<deleteProgram> id_;
  std::unordered_map<std::string, GLint> locations_;
};

/// A colour texture with a depth buffer to draw into.
struct Target {
  Framebuffer fbo;
  Texture color;
  Renderbuffer depth;
  int width = 0;
  int height = 0;
  /// (Re)makes the target at this size; false if the driver refuses it.
  bool resize(int w, int h);
};

}  // namespace nl::gl
