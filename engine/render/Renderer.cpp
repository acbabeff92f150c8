#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PageLoader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/detail/GlUtil.h"
#include "engine/render/detail/Shaders.h"

namespace vt {
namespace {

using Clock = std::chrono::steady_clock;

static_assert(sizeof(DrawVertex) == 32, "the vertex layout below assumes packed floats");

constexpr int kMaterialCount = 4;
// The batch program comes in widths of 1, 2, 4 and 8 texture slots (OpenGL ES 3.0 guarantees 16
// units to a fragment program). A pixel pays for every slot of its program: GPUs that run both
// sides of a branch, the software ones among them, sample each slot. So a batch takes another
// page only while the extra samples over the area it covers stay within a budget: a crowd of
// small sprites from many pages shares one call, a full-screen layer keeps a narrow one.
constexpr int kWidths = 4;
constexpr int kMaxSlots = 8;
constexpr int WidthSlots(int width) { return 1 << width; }
constexpr int WidthFor(int slots) { return slots <= 1 ? 0 : slots <= 2 ? 1 : slots <= 4 ? 2 : 3; }
// Extra samples a batch may cost, in viewports' worth of pixels. At a quarter, a fight of 20 mixed
// enemies draws in 9 to 15 calls instead of 21 to 28 with one page a call.
constexpr float kExtraSampleBudget = 0.25f;

// What the batch program reads per vertex besides DrawVertex, written from the vertex's command.
struct VertexExtra {
  uint8_t slot = 0;     // texture unit of the command's image
  uint8_t shading = 0;  // the Material
  uint8_t pad[2] = {0, 0};
  float tint[4] = {1, 1, 1, 1};    // flash colour (sprite) or rim colour (dissolve)
  float params[4] = {0, 0, 0, 0};  // DrawCommand::params
};
static_assert(sizeof(VertexExtra) == 36, "the attribute offsets below assume this layout");

// Focus-blur tap spacing in viewport heights (4 px at 1080 lines), so the look is the same at
// every window size.
constexpr float kBlurTap = 4.0f / 1080.0f;

// One draw call: consecutive indices whose commands' textures fit the slots.
struct Batch {
  uint32_t first = 0, count = 0;
  int slots = 0;
  float area = 0;  // viewports' worth of pixels its triangles' boxes cover
  GLuint textures[kMaxSlots] = {};
};

struct BatchProgram {
  GLuint id = 0;
  GLint viewProj = -1;
  uint64_t matrixSerial = 0;  // the Draw whose matrix is loaded
};

struct Texture {
  GLuint id = 0;
  uint32_t version = 0;
  int width = 0, height = 0;
  bool page = false;      // read from a file: it can be evicted and read again
  uint64_t lastUsed = 0;  // the frame that last drew or kept it
  size_t Bytes() const { return static_cast<size_t>(width) * height * 4; }
};

// Straight alpha to premultiplied: filtering then blends colour and coverage together.
void Premultiply(const uint8_t* src, uint8_t* dst, size_t n) {
  for (size_t i = 0; i < n; i += 4) {
    const unsigned a = src[i + 3];
    dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
    dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
    dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
    dst[i + 3] = static_cast<uint8_t>(a);
  }
}

// The share of the viewport a command's triangles cover (its pixels' worth of work), each corner
// held to the viewport: exact for the upright quads sprites and glyphs are.
float CoveredArea(const DrawList2D& list, uint64_t first, uint64_t count, const Affine2D& m) {
  auto corner = [&](uint32_t v) {
    const Vec2 p = v < list.vertices.size() ? list.vertices[v].pos : Vec2{};
    return Vec2{std::clamp(m.a * p.x + m.c * p.y + m.tx, -1.0f, 1.0f), std::clamp(m.b * p.x + m.d * p.y + m.ty, -1.0f, 1.0f)};
  };
  float twice = 0;
  for (uint64_t k = first; k + 3 <= first + count; k += 3) {
    const Vec2 a = corner(list.indices[k]), b = corner(list.indices[k + 1]), c = corner(list.indices[k + 2]);
    twice += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return twice / 8;  // half for the triangle, a quarter for clip space's 2 x 2
}

void ToMat3(const Affine2D& m, float out[9]) {
  const float v[9] = {m.a, m.b, 0, m.c, m.d, 0, m.tx, m.ty, 1};
  std::memcpy(out, v, sizeof v);
}

}  // namespace

struct Renderer::Impl {
  bool ready = false;
  Letterbox letterbox;
  RenderStats stats;
  Clock::time_point frameStart{};
  bool inFrame = false;

  BatchProgram programs[kWidths];  // by width
  int slotCount = 0;  // slots of the widest program (at most the driver's units)
  uint64_t drawSerial = 0;
  GLuint blurProgram = 0;
  GLint blurSrc = -1, blurStep = -1;
  GLuint compositeProgram = 0;
  GLint cScene = -1, cBlur = -1, cAspect = -1, cRing = -1, cRingShape = -1, cDof = -1, cCA = -1, cMask = -1;

  GLuint vao = 0, vbo = 0, ibo = 0, extraVbo = 0, emptyVao = 0;
  size_t vboBytes = 0, iboBytes = 0, extraBytes = 0;
  GLuint white = 0;
  GLint maxTextureSize = 0;

  std::unordered_map<const Image*, Texture> textures;
  std::vector<uint8_t> scratch;
  std::vector<VertexExtra> extras;  // per vertex of the list being drawn
  std::vector<Batch> batches;
  // Pages kept on disk, decoded and premultiplied for this frame's uploads; emptied by them.
  std::unordered_map<const Image*, std::vector<uint8_t>> decodedPages;
  std::unordered_set<const Image*> brokenPages;  // reported once, never read again
  std::unordered_set<const Image*> evictedPages;  // evicted and not yet up again
  std::vector<const Image*> keepAhead, keepSeen;  // KeepPages' scratch, reused
  std::vector<std::pair<const Image*, uint64_t>> readsAhead;  // pages read ahead, last asked
  size_t budget = Renderer::kDefaultTextureBudget;
  uint64_t frameNo = 0;
  int evictions = 0, reloads = 0;
  size_t peakBytes = 0;  // the most the textures took at once
  float longestWaitMs = 0;

  detail::ColorTarget scene, blurA, blurB;
  bool inScene = false, sceneOffscreen = false, alwaysPost = false;
  PostProcessSettings post;

  GLuint currentProgram = 0;
  GLuint bound[kMaxSlots] = {};  // texture on each unit, as far as this renderer knows

  void Bind(int unit, GLuint texture);
  void ForgetBindings() { std::fill(std::begin(bound), std::end(bound), 0u); }

  bool Build(std::string& error);
  void Release();
  GLuint TextureFor(const Image* image);
  bool Uploaded(const Image* image) const;
  void DecodePages(const DrawList2D& list);
  size_t UsedBytes() const;
  void DropStaleReads();
  void MakeRoom(size_t bytes);
  void Evict(std::unordered_map<const Image*, Texture>::iterator it);
  void BindTarget();
  void RunPost();
  void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes);
};

bool Renderer::Impl::Build(std::string& error) {
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  slotCount = std::clamp(static_cast<int>(units), 1, kMaxSlots);
  GLint unitOf[kMaxSlots];
  for (int i = 0; i < kMaxSlots; ++i) unitOf[i] = i;
  for (int w = 0; w < kWidths && WidthSlots(w) <= std::clamp(static_cast<int>(units), 1, kMaxSlots); ++w) {
    const std::string fragment = detail::BatchFragment(WidthSlots(w));
    BatchProgram& p = programs[w];
    p.id = detail::BuildProgram("batch", detail::kBatchVertex, fragment.c_str(), error);
    if (!p.id) return false;
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    glUseProgram(p.id);
    glUniform1iv(glGetUniformLocation(p.id, "uTex"), WidthSlots(w), unitOf);
  }
  int widest = 0;
  while (widest + 1 < kWidths && WidthSlots(widest + 1) <= slotCount) ++widest;
  slotCount = WidthSlots(widest);
  blurProgram = detail::BuildProgram("blur", detail::kFullscreenVertex, detail::kBlurFragment, error);
  if (!blurProgram) return false;
  blurSrc = glGetUniformLocation(blurProgram, "uSrc");
  blurStep = glGetUniformLocation(blurProgram, "uStep");
  compositeProgram = detail::BuildProgram("composite", detail::kFullscreenVertex, detail::kCompositeFragment, error);
  if (!compositeProgram) return false;
  cScene = glGetUniformLocation(compositeProgram, "uScene");
  cBlur = glGetUniformLocation(compositeProgram, "uBlur");
  cAspect = glGetUniformLocation(compositeProgram, "uAspect");
  cRing = glGetUniformLocation(compositeProgram, "uRing");
  cRingShape = glGetUniformLocation(compositeProgram, "uRingShape");
  cDof = glGetUniformLocation(compositeProgram, "uDof");
  cCA = glGetUniformLocation(compositeProgram, "uCA");
  cMask = glGetUniformLocation(compositeProgram, "uMask");
  glUseProgram(0);

  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glGenBuffers(1, &extraVbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, color)));
  glBindBuffer(GL_ARRAY_BUFFER, extraVbo);
  glEnableVertexAttribArray(3);
  glEnableVertexAttribArray(4);
  glEnableVertexAttribArray(5);
  glVertexAttribIPointer(3, 2, GL_UNSIGNED_BYTE, sizeof(VertexExtra), reinterpret_cast<void*>(offsetof(VertexExtra, slot)));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(VertexExtra), reinterpret_cast<void*>(offsetof(VertexExtra, tint)));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(VertexExtra), reinterpret_cast<void*>(offsetof(VertexExtra, params)));
  glBindVertexArray(0);
  glGenVertexArrays(1, &emptyVao);

  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  return true;
}

void Renderer::Impl::Release() {
  for (BatchProgram& p : programs) {
    if (p.id) glDeleteProgram(p.id);
    p = {};
  }
  if (blurProgram) glDeleteProgram(blurProgram);
  if (compositeProgram) glDeleteProgram(compositeProgram);
  blurProgram = compositeProgram = 0;
  if (vao) glDeleteVertexArrays(1, &vao);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
  if (extraVbo) glDeleteBuffers(1, &extraVbo);
  vao = emptyVao = vbo = ibo = extraVbo = 0;
  vboBytes = iboBytes = extraBytes = 0;
  if (white) glDeleteTextures(1, &white);
  white = 0;
  for (auto& [image, t] : textures)
    if (t.id) glDeleteTextures(1, &t.id);
  textures.clear();
  decodedPages.clear();
  evictedPages.clear();
  readsAhead.clear();
  peakBytes = 0;
  scene.Release();
  blurA.Release();
  blurB.Release();
  currentProgram = 0;
  ForgetBindings();
  ready = false;
}

GLuint Renderer::Impl::TextureFor(const Image* image) {
  if (!image) return white;
  auto [it, fresh] = textures.try_emplace(image);
  Texture& t = it->second;
  if (t.id && t.version == image->version && t.width == image->width && t.height == image->height) {
    t.lastUsed = frameNo;
    return t.id;
  }
  const bool onDisk = image->OnDisk();
  if ((!onDisk && !image->Valid()) || image->width > maxTextureSize || image->height > maxTextureSize) {
    if (fresh) Log::Warningf("image '{}' ({}x{}) cannot be drawn", image->name, image->width, image->height);
    return 0;
  }
  std::vector<uint8_t> page;  // an on-disk page's pixels, freed as soon as they are up
  const uint8_t* dst = nullptr;
  if (onDisk) {
    auto decoded = decodedPages.find(image);
    if (decoded == decodedPages.end()) return 0;  // it could not be read (reported once)
    page = std::move(decoded->second);
    decodedPages.erase(decoded);
    dst = page.data();
  } else {
    const size_t n = image->rgba.size();
    scratch.resize(std::max(scratch.size(), n));
    Premultiply(image->rgba.data(), scratch.data(), n);
    dst = scratch.data();
  }
  const bool sameSize = t.id && t.width == image->width && t.height == image->height;
  if (!t.id) glGenTextures(1, &t.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.id);
  bound[0] = t.id;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (sameSize) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA, GL_UNSIGNED_BYTE, dst);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  t.version = image->version;
  t.width = image->width;
  t.height = image->height;
  t.page = onDisk;
  t.lastUsed = frameNo;
  if (evictedPages.erase(image)) ++reloads;
  if (!sameSize) peakBytes = std::max(peakBytes, UsedBytes());
  ++stats.textureUploads;
  return t.id;
}

bool Renderer::Impl::Uploaded(const Image* image) const {
  auto it = textures.find(image);
  return it != textures.end() && it->second.id && it->second.version == image->version &&
         it->second.width == image->width && it->second.height == image->height;
}

void Renderer::Impl::DecodePages(const DrawList2D& list) {
  std::vector<const Image*> wanted;
  size_t wantedBytes = 0;
  const Image* previous = nullptr;
  for (const DrawCommand& c : list.commands) {
    const Image* img = c.image;
    if (!img || img == previous || c.material == Material::Solid) continue;
    previous = img;
    if (auto up = textures.find(img); up != textures.end() && up->second.id) {
      up->second.lastUsed = frameNo;  // drawn now: not to be evicted for this list's new pages
      if (Uploaded(img)) continue;
    }
    if (!img->OnDisk() || decodedPages.count(img) || brokenPages.count(img) ||
        std::find(wanted.begin(), wanted.end(), img) != wanted.end())
      continue;
    wanted.push_back(img);
    wantedBytes += static_cast<size_t>(img->width) * img->height * 4;
  }
  if (wanted.empty()) return;
  MakeRoom(wantedBytes);
  // Decoding is the slow part of a first draw: every page this list needs at once, on workers
  // (some may have been asked for ahead). The GL calls stay on this thread.
  const Clock::time_point started = Clock::now();
  PageLoader::Prefetch(wanted);
  for (const Image* img : wanted) {
    std::string error;
    std::vector<uint8_t> pixels;
    if (!PageLoader::Take(img, pixels, error)) {
      Log::Warningf("image '{}' cannot be drawn: {}", img->name, error);
      brokenPages.insert(img);
      continue;
    }
    decodedPages[img] = std::move(pixels);
  }
  const float waited = std::chrono::duration<float, std::milli>(Clock::now() - started).count();
  longestWaitMs = std::max(longestWaitMs, waited);
  Log::Debugf("renderer: {} pages read in {:.0f} ms while drawing ('{}' first)", wanted.size(), waited, wanted[0]->name);
}

size_t Renderer::Impl::UsedBytes() const {
  size_t used = 0;
  for (const auto& [image, t] : textures)
    if (t.id) used += t.Bytes();
  return used;
}

void Renderer::Impl::MakeRoom(size_t bytes) {
  if (budget == 0) return;
  size_t used = UsedBytes();
  while (used + bytes > budget) {
    auto oldest = textures.end();
    for (auto it = textures.begin(); it != textures.end(); ++it) {
      const Texture& t = it->second;
      if (t.id && t.page && t.lastUsed + Renderer::kPageIdleFrames <= frameNo &&
          (oldest == textures.end() || t.lastUsed < oldest->second.lastUsed))
        oldest = it;
    }
    if (oldest == textures.end()) return;  // everything up is in use: over the budget for now
    used -= oldest->second.Bytes();
    Log::Debugf("renderer: page '{}' evicted, {} frames unused", oldest->first->name, frameNo - oldest->second.lastUsed);
    evictedPages.insert(oldest->first);
    ++evictions;
    Evict(oldest);
  }
}

// A page read ahead for a sprite that went away (or never came near) would hold its pixels
// for good; one taken by a draw is simply forgotten.
void Renderer::Impl::DropStaleReads() {
  for (size_t i = 0; i < readsAhead.size();) {
    const auto [page, asked] = readsAhead[i];
    const bool taken = Uploaded(page) || brokenPages.count(page);
    if (taken || (asked + Renderer::kPageIdleFrames <= frameNo && PageLoader::Drop(page))) {
      readsAhead[i] = readsAhead.back();
      readsAhead.pop_back();
    } else {
      ++i;
    }
  }
}

void Renderer::Impl::Evict(std::unordered_map<const Image*, Texture>::iterator it) {
  if (it->second.id && ready) {
    for (GLuint& b : bound)
      if (b == it->second.id) b = 0;
    glDeleteTextures(1, &it->second.id);
  }
  textures.erase(it);
}

void Renderer::Impl::Bind(int unit, GLuint texture) {
  if (bound[unit] == texture) return;
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  bound[unit] = texture;
}

void Renderer::Impl::BindTarget() {
  const PixelRect& v = letterbox.viewport();
  if (inScene && sceneOffscreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer());
    glViewport(0, 0, v.width, v.height);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(v.x, v.y, v.width, v.height);
  }
}

void Renderer::Impl::Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  // Orphan the old storage each time so the driver never waits for draws still reading it.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 3 / 2);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Renderer::Impl::RunPost() {
  const PixelRect& v = letterbox.viewport();
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao);
  GLuint blurred = scene.texture();
  if (post.depthOfField) {
    const int hw = std::max(1, v.width / 2), hh = std::max(1, v.height / 2);
    if (blurA.Ensure(hw, hh) && blurB.Ensure(hw, hh)) {
      const float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
      glUseProgram(blurProgram);
      glUniform1i(blurSrc, 0);
      glActiveTexture(GL_TEXTURE0);
      glBindFramebuffer(GL_FRAMEBUFFER, blurA.framebuffer());
      glViewport(0, 0, hw, hh);
      glBindTexture(GL_TEXTURE_2D, scene.texture());
      glUniform2f(blurStep, kBlurTap / aspect, 0);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindFramebuffer(GL_FRAMEBUFFER, blurB.framebuffer());
      glBindTexture(GL_TEXTURE_2D, blurA.texture());
      glUniform2f(blurStep, 0, kBlurTap);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      stats.drawCalls += 2;
      blurred = blurB.texture();
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(v.x, v.y, v.width, v.height);
  glUseProgram(compositeProgram);
  glUniform1i(cScene, 0);
  glUniform1i(cBlur, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, blurred);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene.texture());
  glUniform1f(cAspect, static_cast<float>(v.width) / static_cast<float>(v.height));
  const bool ring = post.ShockWaveActive() && post.shockWaveWidth > 0;
  glUniform4f(cRing, post.shockWaveCenter.x, post.shockWaveCenter.y, post.shockWaveDistance, ring ? 1.0f : 0.0f);
  glUniform2f(cRingShape, std::max(post.shockWaveWidth, 1e-4f), post.shockWaveStrength);
  const bool dof = post.depthOfField && blurred != scene.texture();
  glUniform3f(cDof, post.depthOfFieldFocusY, post.depthOfFieldBand, dof ? std::max(post.depthOfFieldFalloff, 1e-4f) : 0.0f);
  glUniform1f(cCA, math::Clamp01(post.chromaticAberration) * post.chromaticAberrationMax);
  const Color m = post.maskColor;
  glUniform4f(cMask, m.r, m.g, m.b, math::Clamp01(m.a));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;

  glBindVertexArray(0);
  glEnable(GL_BLEND);
  currentProgram = 0;
  ForgetBindings();
}

Renderer::Renderer() : m(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  if (m->ready) m->Release();
}

bool Renderer::Init(std::string& error) {
  if (m->ready) return true;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    error = "renderer: no GL context is current";
    return false;
  }
  int major = 0, minor = 0;
  if (std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2 || major < 3) {
    error = std::string("renderer: needs OpenGL ES 3.0, the context is '") + version + "'";
    return false;
  }
  if (!m->Build(error)) {
    m->Release();
    return false;
  }
  m->ready = true;
  Log::Debugf("renderer: {} on {}", version, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

void Renderer::Shutdown() {
  if (m->ready) m->Release();
}

bool Renderer::ready() const { return m->ready; }

void Renderer::BeginFrame(int drawableWidth, int drawableHeight) {
  ++m->frameNo;
  m->letterbox = Letterbox(drawableWidth, drawableHeight);
  m->stats = {};
  m->frameStart = Clock::now();
  m->inFrame = true;
  m->inScene = false;
  if (!m->ready) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m->letterbox.windowWidth(), m->letterbox.windowHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  m->currentProgram = 0;
  m->ForgetBindings();
}

const Letterbox& Renderer::letterbox() const { return m->letterbox; }

void Renderer::BeginScene(Color clear, const PostProcessSettings& post) {
  m->post = post;
  m->inScene = true;
  m->sceneOffscreen = false;
  if (!m->ready) return;
  const PixelRect& v = m->letterbox.viewport();
  if (m->alwaysPost || post.AnyActive()) m->sceneOffscreen = m->scene.Ensure(v.width, v.height);
  m->BindTarget();
  if (!m->sceneOffscreen) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
  }
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::EndScene() {
  if (!m->inScene) return;
  const bool offscreen = m->sceneOffscreen;
  m->inScene = false;
  m->sceneOffscreen = false;
  if (m->ready && offscreen) m->RunPost();
}

int Renderer::Draw(const DrawList2D& list, const Affine2D& viewProjection) {
  if (!m->ready || list.commands.empty() || list.indices.empty() || list.vertices.empty()) return 0;
  Impl& s = *m;
  s.BindTarget();
  glBindVertexArray(s.vao);
  s.Upload(GL_ARRAY_BUFFER, s.vbo, s.vboBytes, list.vertices.data(), list.vertices.size() * sizeof(DrawVertex));
  s.Upload(GL_ELEMENT_ARRAY_BUFFER, s.ibo, s.iboBytes, list.indices.data(), list.indices.size() * sizeof(uint32_t));
  float matrix[9];
  ToMat3(viewProjection, matrix);
  s.DecodePages(list);

  // Plan the batches first: resolving a texture may upload it (binding unit 0), and the vertex
  // extras, slots included, go up in one buffer before any draw.
  const size_t totalIndices = list.indices.size(), totalVertices = list.vertices.size();
  s.extras.resize(totalVertices);
  s.batches.clear();
  Batch* open = nullptr;
  for (const DrawCommand& c : list.commands) {
    uint64_t first = c.firstIndex, count = c.indexCount;
    if (count == 0 || first >= totalIndices) continue;
    count = std::min<uint64_t>(count, totalIndices - first);
    const int mat = static_cast<int>(c.material);
    if (mat < 0 || mat >= kMaterialCount) continue;
    const bool solid = c.material == Material::Solid;
    const GLuint tex = solid ? 0 : s.TextureFor(c.image);
    if (!solid && !tex) continue;
    const float area = CoveredArea(list, first, count, viewProjection);
    // A batch goes on over contiguous indices while its slots hold every texture it samples and
    // its width's extra samples stay within the budget.
    int slot = 0;
    if (open && open->first + open->count == first) {
      int slots = open->slots;
      if (!solid) {
        slot = static_cast<int>(std::find(open->textures, open->textures + slots, tex) - open->textures);
        if (slot == slots) ++slots;
      }
      const float extra = static_cast<float>(WidthSlots(WidthFor(slots)) - 1) * (open->area + area);
      if (slots > s.slotCount || extra > kExtraSampleBudget) open = nullptr;
      else if (slots > open->slots) open->textures[open->slots++] = tex;
    } else {
      open = nullptr;
    }
    if (!open) {
      open = &s.batches.emplace_back();
      open->first = static_cast<uint32_t>(first);
      slot = 0;
      if (!solid) open->textures[open->slots++] = tex;
    }
    open->count += static_cast<uint32_t>(count);
    open->area += area;
    VertexExtra e;
    e.slot = static_cast<uint8_t>(slot);
    e.shading = static_cast<uint8_t>(mat);
    e.tint[0] = c.flashColor.r;
    e.tint[1] = c.flashColor.g;
    e.tint[2] = c.flashColor.b;
    e.tint[3] = c.flashColor.a;
    std::memcpy(e.params, c.params, sizeof e.params);
    for (uint64_t k = first; k < first + count; ++k)
      if (list.indices[k] < totalVertices) s.extras[list.indices[k]] = e;
  }
  if (s.batches.empty()) {
    glBindVertexArray(0);
    return 0;
  }
  s.Upload(GL_ARRAY_BUFFER, s.extraVbo, s.extraBytes, s.extras.data(), totalVertices * sizeof(VertexExtra));

  const uint64_t serial = ++s.drawSerial;
  int draws = 0;
  for (const Batch& b : s.batches) {
    BatchProgram& p = s.programs[WidthFor(b.slots)];
    if (s.currentProgram != p.id) {
      glUseProgram(p.id);
      s.currentProgram = p.id;
    }
    if (p.matrixSerial != serial) {
      glUniformMatrix3fv(p.viewProj, 1, GL_FALSE, matrix);
      p.matrixSerial = serial;
    }
    for (int i = 0; i < b.slots; ++i) s.Bind(i, b.textures[i]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * sizeof(uint32_t)));
    ++draws;
  }
  glBindVertexArray(0);
  s.stats.drawCalls += draws;
  return draws;
}

void Renderer::EndFrame() {
  EndScene();
  if (!m->inFrame) return;
  m->inFrame = false;
  m->MakeRoom(0);  // back under the budget once pages a busier moment needed have idled
  m->DropStaleReads();
  m->stats.frameMs = std::chrono::duration<float, std::milli>(Clock::now() - m->frameStart).count();
}

const RenderStats& Renderer::stats() const { return m->stats; }

int Renderer::textureSlots() const { return m->ready ? m->slotCount : 0; }

bool Renderer::ReadFrame(Image& out) const {
  if (!m->ready) return false;
  const int w = m->letterbox.windowWidth(), h = m->letterbox.windowHeight();
  out.Resize(w, h);
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows run bottom-up; images run top-down.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = out.rgba.data() + y * row;
    uint8_t* b = out.rgba.data() + (h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
  Image frame;
  if (!ReadFrame(frame)) {
    Log::Errorf("screenshot {}: the frame cannot be read", pngPath);
    return false;
  }
  std::string error;
  if (!SaveImagePng(frame, pngPath, error)) {
    Log::Error(error);
    return false;
  }
  Log::Messagef("screenshot {} ({}x{})", pngPath, frame.width, frame.height);
  return true;
}

void Renderer::ForgetImage(const Image* image) {
  m->decodedPages.erase(image);
  m->brokenPages.erase(image);
  m->evictedPages.erase(image);
  std::erase_if(m->readsAhead, [&](const auto& r) { return r.first == image; });
  auto it = m->textures.find(image);
  if (it != m->textures.end()) m->Evict(it);
}

void Renderer::SetTextureBudget(size_t bytes) { m->budget = bytes; }
size_t Renderer::textureBudget() const { return m->budget; }

void Renderer::KeepPages(const std::vector<const Image*>& live, const std::vector<const Image*>& ahead) {
  Impl& s = *m;
  // A kind's pages go together: a clip on another page of a live kind is up when it plays.
  auto eachOfAtlas = [&](const std::vector<const Image*>& pages, auto&& fn) {
    s.keepSeen.clear();
    for (const Image* page : pages) {
      if (!page || std::find(s.keepSeen.begin(), s.keepSeen.end(), page) != s.keepSeen.end()) continue;
      const std::vector<const Image*>& atlas = SpriteLibrary::AtlasPagesOf(page);
      if (atlas.empty()) {
        s.keepSeen.push_back(page);
        fn(page);
      }
      for (const Image* p : atlas) {
        s.keepSeen.push_back(p);
        fn(p);
      }
    }
  };
  eachOfAtlas(live, [&](const Image* page) {
    if (auto it = s.textures.find(page); it != s.textures.end() && it->second.id) it->second.lastUsed = s.frameNo;
  });
  s.keepAhead.clear();
  eachOfAtlas(ahead, [&](const Image* page) {
    if (s.Uploaded(page) || !page->OnDisk() || s.decodedPages.count(page) || s.brokenPages.count(page)) return;
    auto asked = std::find_if(s.readsAhead.begin(), s.readsAhead.end(), [&](const auto& r) { return r.first == page; });
    if (asked == s.readsAhead.end()) s.readsAhead.emplace_back(page, s.frameNo);
    else asked->second = s.frameNo;
    s.keepAhead.push_back(page);
  });
  // One page at a time: a kind's pages read all at once would hold all their pixels at once. Those
  // read go up now, so no frame waits for them and no pixel copy is held until the first draw.
  if (s.keepAhead.empty()) return;
  const Image* reading = nullptr;
  for (const Image* page : s.keepAhead)
    if (PageLoader::Has(page) && !PageLoader::Ready(page)) reading = page;
  if (!reading)
    for (const Image* page : s.keepAhead)
      if (!PageLoader::Has(page)) {
        PageLoader::Prefetch({page});
        break;
      }
  for (const Image* page : s.keepAhead) {
    if (!PageLoader::Ready(page)) continue;
    std::string error;
    std::vector<uint8_t> pixels;
    if (!PageLoader::Take(page, pixels, error)) {
      Log::Warningf("image '{}' cannot be drawn: {}", page->name, error);
      s.brokenPages.insert(page);
      continue;
    }
    s.MakeRoom(pixels.size());
    s.decodedPages[page] = std::move(pixels);
    s.TextureFor(page);
  }
}

int Renderer::pagesEvicted() const { return m->evictions; }
int Renderer::pagesReloaded() const { return m->reloads; }
float Renderer::longestPageWaitMs() const { return m->longestWaitMs; }

size_t Renderer::textureBytes() const { return m->UsedBytes(); }
size_t Renderer::peakTextureBytes() const { return m->peakBytes; }

int Renderer::textureCount() const {
  int n = 0;
  for (const auto& [image, t] : m->textures) n += t.id != 0;
  return n;
}

void Renderer::SetAlwaysPostProcess(bool value) { m->alwaysPost = value; }

Affine2D Renderer::OrthoProjection(Rect view) {
  const float w = view.width != 0 ? view.width : 1, h = view.height != 0 ? view.height : 1;
  return {2 / w, 0, 0, 2 / h, -1 - 2 * view.x / w, -1 - 2 * view.y / h};
}

Affine2D Renderer::CameraProjection(const Camera& camera) { return OrthoProjection(camera.WorldView()); }

Affine2D Renderer::CanvasProjection() {
  return OrthoProjection({0, 0, Letterbox::kCanvasWidth, Letterbox::kCanvasHeight});
}

}  // namespace vt
