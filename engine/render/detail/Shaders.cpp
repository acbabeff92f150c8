#include "engine/render/detail/Shaders.h"

#include <string>

namespace vt::detail {

const char* const kBatchVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uvec2 aKind;
layout(location = 4) in vec4 aTint;
layout(location = 5) in vec4 aParams;
uniform mat3 uViewProj;
out vec2 vUV;
out vec4 vColor;
flat out uvec2 vKind;
flat out vec4 vTint;
flat out vec4 vParams;
void main() {
  vec3 p = uViewProj * vec3(aPos, 1.0);
  gl_Position = vec4(p.xy, 0.0, 1.0);
  vUV = aUV;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  vKind = aKind;
  vTint = aTint;
  vParams = aParams;
}
)";

// Shadings, vKind.y: 0 sprite, 1 dissolve, 2 text, 3 solid; vKind.x is the texture slot.
// Sprite: vParams.x is the flash amount; the flash replaces the colour but keeps the coverage.
// Dissolve: vParams x noise amount, y vertical amount, z/w texture v of the sprite's bottom/top
// edge; a pixel goes once its threshold falls below the amount, just above it burns in vTint.
// Text: texture alpha is coverage. Solid: the vertex colour alone.
const char* const kBatchFragmentBody = R"(
in vec2 vUV;
in vec4 vColor;
flat in uvec2 vKind;
flat in vec4 vTint;
flat in vec4 vParams;
out vec4 oColor;
float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
void main() {
  uint shading = vKind.y;
  if (shading == 3u) {
    oColor = vColor;
    return;
  }
  vec2 size;
  vec4 t = SampleSlot(vKind.x, vUV, size);
  if (shading == 2u) {
    oColor = vColor * t.a;
    return;
  }
  vec4 c = t * vColor;
  if (shading == 0u) {
    c.rgb = mix(c.rgb, vTint.rgb * c.a, clamp(vParams.x, 0.0, 1.0));
    oColor = c;
    return;
  }
  if (vParams.x >= 1.0 || vParams.y >= 1.0) discard;
  vec2 px = vUV * size;
  float n = clamp(noise(px / 7.0) * 0.7 + noise(px / 2.5) * 0.3, 0.0, 0.999);
  float edge = 1.0;
  if (vParams.x > 0.0) edge = n - vParams.x;
  if (vParams.y > 0.0) {
    float span = vParams.w - vParams.z;
    float v = abs(span) > 1e-6 ? clamp((vUV.y - vParams.z) / span, 0.0, 1.0) : 0.0;
    edge = min(edge, (1.0 - v) * 0.85 + n * 0.149 - vParams.y);
  }
  if (edge < 0.0) discard;
  if (edge < 0.06) c.rgb = vTint.rgb * c.a;
  oColor = c;
}
)";

std::string BatchFragment(int slots) {
  // GLSL ES 3.00 indexes sampler arrays by constants only: one branch per slot. The slot is flat
  // over a quad, so a quad's pixels all take the same branch.
  std::string s = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  s += "uniform sampler2D uTex[" + std::to_string(slots) + "];\n";
  s += "vec4 SampleSlot(uint slot, vec2 uv, out vec2 size) {\n";
  for (int i = 0; i < slots; ++i) {
    const std::string k = std::to_string(i);
    s += (i + 1 < slots ? "  if (slot == " + k + "u) " : "  ") + std::string("{ size = vec2(textureSize(uTex[") + k +
         "], 0)); return texture(uTex[" + k + "], uv); }\n";
  }
  s += "}\n";
  s += kBatchFragmentBody;
  return s;
}

const char* const kFullscreenVertex = R"(#version 300 es
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kBlurFragment = R"(#version 300 es
precision highp float;
in vec2 vUV;
uniform sampler2D uSrc;
uniform vec2 uStep;
out vec4 oColor;
void main() {
  const float w0 = 0.227027, w1 = 0.1945946, w2 = 0.1216216, w3 = 0.054054, w4 = 0.016216;
  vec3 c = texture(uSrc, vUV).rgb * w0;
  c += (texture(uSrc, vUV + uStep).rgb + texture(uSrc, vUV - uStep).rgb) * w1;
  c += (texture(uSrc, vUV + uStep * 2.0).rgb + texture(uSrc, vUV - uStep * 2.0).rgb) * w2;
  c += (texture(uSrc, vUV + uStep * 3.0).rgb + texture(uSrc, vUV - uStep * 3.0).rgb) * w3;
  c += (texture(uSrc, vUV + uStep * 4.0).rgb + texture(uSrc, vUV - uStep * 4.0).rgb) * w4;
  oColor = vec4(c, 1.0);
}
)";

// uRing: centre (viewport), radius (viewport heights), on (> 0); uRingShape: half width, strength.
// uDof: focus line y, sharp half band, falloff (0 = off). uCA: channel offset at the edges.
const char* const kCompositeFragment = R"(#version 300 es
precision highp float;
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uBlur;
uniform float uAspect;
uniform vec4 uRing;
uniform vec2 uRingShape;
uniform vec3 uDof;
uniform float uCA;
uniform vec4 uMask;
out vec4 oColor;
vec3 sceneAt(vec2 uv) {
  vec3 c = texture(uScene, uv).rgb;
  if (uDof.z > 0.0) {
    float f = smoothstep(uDof.y, uDof.y + uDof.z, abs(uv.y - uDof.x));
    c = mix(c, texture(uBlur, uv).rgb, f);
  }
  return c;
}
void main() {
  vec2 uv = vUV;
  if (uRing.w > 0.0) {
    vec2 d = (uv - uRing.xy) * vec2(uAspect, 1.0);
    float dist = length(d);
    float x = (dist - uRing.z) / uRingShape.x;
    if (abs(x) < 1.0 && dist > 1e-5) {
      float k = 1.0 - x * x;
      float s = uRingShape.y * k * k * clamp(1.0 - uRing.z, 0.0, 1.0);
      uv -= (d / dist) * s / vec2(uAspect, 1.0);
    }
  }
  vec3 c;
  if (uCA > 0.0) {
    vec2 off = (uv - 0.5) * 2.0 * uCA;
    c = vec3(sceneAt(uv + off).r, sceneAt(uv).g, sceneAt(uv - off).b);
  } else {
    c = sceneAt(uv);
  }
  c = mix(c, uMask.rgb, uMask.a);
  oColor = vec4(c, 1.0);
}
)";

}  // namespace vt::detail
