/*
 * Builds shader programs and resizable colour render targets through OpenGL, so a context must be
 * current on the calling thread. Failures are returned rather than thrown: program 0 with a
 * message, or false for an incomplete framebuffer.
 */
#include "engine/render/detail/GlUtil.h"

#include <vector>

namespace vt::detail {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string& log) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the terminator and may be 0 when there is no log. At least one
    // zeroed char keeps the text a valid empty string.
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) {
    error = std::string("shader '") + name + "' (vertex): " + log;
    return 0;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string("shader '") + name + "' (fragment): " + log;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here and go away with the program, so the failure path below
  // has just the program to delete.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, static_cast<GLsizei>(text.size()), nullptr, text.data());
    error = std::string("shader '") + name + "' (link): " + text.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

bool ColorTarget::Ensure(int width, int height) {
  // At an unchanged size nothing is touched, bindings included. Otherwise the texture stays bound
  // and framebuffer 0 is bound on return, so callers must bind their own target afterwards.
  if (m_fbo && width == m_w && height == m_h) return true;
  if (!m_tex) glGenTextures(1, &m_tex);
  if (!m_fbo) glGenFramebuffers(1, &m_fbo);
  glBindTexture(GL_TEXTURE_2D, m_tex);
  // Null data reserves storage with undefined contents. A resize reuses the same texture id.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is only one mip level, and the default minifying filter expects more, which would leave
  // the texture incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_tex, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_w = width;
  m_h = height;
  return complete;
}

void ColorTarget::Release() {
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_tex) glDeleteTextures(1, &m_tex);
  // Zeroed ids make a second Release harmless and let the next Ensure create everything anew.
  m_fbo = m_tex = 0;
  m_w = m_h = 0;
}

}  // namespace vt::detail
