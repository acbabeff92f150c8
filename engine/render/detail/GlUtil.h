#pragma once
// Small GL helpers shared by the renderer's parts: program building and colour targets.
#include <GLES3/gl3.h>

#include <string>

namespace vt::detail {

// Compiles and links a program; 0 with the driver's log in `error` on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

// An RGBA8 texture with a framebuffer around it, linear and clamped for sampling.
class ColorTarget {
 public:
  ColorTarget() = default;
  ColorTarget(const ColorTarget&) = delete;
  ColorTarget& operator=(const ColorTarget&) = delete;
  ~ColorTarget() = default;  // Release() runs while the context is current

  // (Re)creates the storage when the size changes. False when the framebuffer is incomplete.
  bool Ensure(int width, int height);
  void Release();
  GLuint framebuffer() const { return m_fbo; }
  GLuint texture() const { return m_tex; }
  int width() const { return m_w; }
  int height() const { return m_h; }

 private:
  GLuint m_fbo = 0, m_tex = 0;
  int m_w = 0, m_h = 0;
};

}  // namespace vt::detail
