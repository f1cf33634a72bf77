/*
 * Makes and deletes GL objects behind owning handles, builds shader programs from one source for
 * desktop GL and ES, and sets up an offscreen target. Program::build() compiles both stages, links
 * them and returns either a usable program or an empty one with the error filled in. The uniform
 * setters look names up through location(), which remembers them per program. The GL calls need a
 * current context, and the setters also need their program in use.
 */
#include "platform/render/gl_objects.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace nl::gl {

// The delete functions share one signature so that each can serve as the template argument of an
// owning Object. GL ignores an id of 0 in these calls.
void deleteBuffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
void deleteVertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
void deleteTexture(GLuint id) {
  glDeleteTextures(1, &id);
}
void deleteFramebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
void deleteRenderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}
void deleteProgram(GLuint id) {
  glDeleteProgram(id);
}

Buffer makeBuffer() {
  // glGen* only reserves a name; the object itself comes into being when it is first bound.
  GLuint id = 0;
  glGenBuffers(1, &id);
  return Buffer(id);
}
VertexArray makeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return VertexArray(id);
}
Texture makeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return Texture(id);
}
Framebuffer makeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return Framebuffer(id);
}
Renderbuffer makeRenderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return Renderbuffer(id);
}

bool isEs() {
  // epoxy asks the current context, so one must exist before the first shader is built.
  return !epoxy_is_desktop_gl();
}

std::string shaderPrelude() {
  // One source for both: GLSL ES 3.00 is GLSL 3.30 without the implicit
  // conversions, plus precision qualifiers, which desktop GLSL ignores.
  if (!isEs()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
         "precision highp sampler2D;\n";
}

namespace {

void deleteShader(GLuint id) {
  glDeleteShader(id);
}
using Shader = Object<deleteShader>;

// The prelude, then the source without a #version line of its own.
std::string withPrelude(std::string_view source) {
  // GLSL wants #version ahead of the code and the prelude brings its own, so the source's line is
  // cut. It is looked for only at the start, past blank space, so a source that has one must begin
  // with it.
  std::size_t start = source.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && source.substr(start, 8) == "#version") {
    const std::size_t end = source.find('\n', start);
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
  }
  std::string out = shaderPrelude();
  out += source;
  return out;
}

Shader compile(GLenum kind, const char* source, std::string& error) {
  Shader s(glCreateShader(kind));
  const std::string text = withPrelude(source);
  // Points into text, which must live until glShaderSource has copied it. The null length array
  // there means the string ends at its terminator.
  const char* str = text.c_str();
  glShaderSource(s.id(), 1, &str, nullptr);
  glCompileShader(s.id());
  GLint ok = 0;
  glGetShaderiv(s.id(), GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint len = 0;
  glGetShaderiv(s.id(), GL_INFO_LOG_LENGTH, &len);
  // The length counts the terminator and can be 0 when there is no log. One zeroed byte at least
  // keeps data() a valid empty string.
  std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
  glGetShaderInfoLog(s.id(), len, nullptr, log.data());
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
  return Shader();
}

}  // namespace

Program Program::build(std::string_view name, const char* vertex, const char* fragment,
                       std::string& error) {
  std::string why;
  Shader vs = compile(GL_VERTEX_SHADER, vertex, why);
  // Skipped when the vertex stage failed, so `why` still holds that first error.
  Shader fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, why) : Shader();
  if (!vs || !fs) {
    error = std::string(name) + " " + why;
    return Program();
  }
  Program p;
  p.id_ = Object<deleteProgram>(glCreateProgram());
  // The shader handles delete their shaders when this function returns, but GL keeps an attached
  // shader until its program is deleted.
  glAttachShader(p.id_.id(), vs.id());
  glAttachShader(p.id_.id(), fs.id());
  glLinkProgram(p.id_.id());
  GLint ok = 0;
  glGetProgramiv(p.id_.id(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p.id_.id(), GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p.id_.id(), len, nullptr, log.data());
    error = std::string(name) + " program link: " + log.data();
    return Program();
  }
  return p;
}

GLint Program::location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  // A name the program does not use gives -1, which is remembered too. glUniform* ignores -1, so
  // setting a uniform the compiler removed does nothing.
  const GLint loc = glGetUniformLocation(id_.id(), name);
  locations_.emplace(name, loc);
  return loc;
}

// glUniform* writes to the program in use, which need not be this one, so bind this program first.
// GLM stores columns first as GL does, hence no transpose.
void Program::set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

void Program::set(const char* name, const glm::mat3& m) {
  glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

// v must hold at least count vectors, and at least one, because v[0] is read for the address.
void Program::setArray(const char* name, const Vec4* v, int count) {
  glUniform4fv(location(name), count, glm::value_ptr(v[0]));
}

bool Target::resize(int w, int h) {
  if (fbo && w == width && h == height) return true;
  // Assigning new handles deletes the old objects, so texture ids taken before a size change are
  // no longer valid.
  fbo = makeFramebuffer();
  color = makeTexture();
  depth = makeRenderbuffer();
  glBindTexture(GL_TEXTURE_2D, color.id());
  // Asked for in the window's own byte order (BGRA) on desktop GL, which lets
  // a software rasteriser store it as the window is stored and copy it
  // without swizzling. ES takes RGBA bytes only.
  if (isEs())
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id(), 0);
  // One renderbuffer holds depth and stencil together and fills both attachments at once.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depth.id());
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves the default framebuffer bound, whatever was bound before, so a caller in the middle of
  // drawing must bind its own again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  width = w;
  height = h;
  // Without a framebuffer the early return above is not taken, so a later call with the same size
  // tries again.
  if (!ok) fbo.reset();
  return ok;
}

}  // namespace nl::gl
