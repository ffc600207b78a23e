#include "platform/render/GlDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderMath.h"

namespace {
// Attribute locations shared by the mesh programs.
enum Attribute : GLuint { APosition = 0, ANormal = 1, AUv = 2, AColor = 3, AModel = 4 /* 4..7 */, ATint = 8 };
// Interleave writes this layout and the attribute pointers in MeshFor read it at float offsets 0,
// 3, 6 and 8, so they must change together. One vertex takes 48 bytes.
constexpr int kVertexFloats = 12;  // position 3, normal 3, uv 2, colour 4
// Cached GPU data that no frame has used for this long is freed.
constexpr int64_t kEvictAfterFrames = 600;

// Both stages of the lit program use it (LinkLit puts it after the #version line, so its
// precision is written out). Leaves values up to 0.8 alone and eases brighter ones towards 1, so
// fully lit white and pale surfaces keep their shading instead of clipping flat.
const char* kSoftClip = R"(highp vec3 SoftClip(highp vec3 c) {
  highp vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}
)";

// Lighting is worked out per vertex and only the shadow and the fog per pixel: on a software
// rasteriser the fragment shader is most of a frame's cost. The meshes are flat-shaded low-poly
// (a face's vertices share its normal), so per-vertex lighting gives their faces the same colours;
// curved meshes get smooth (Gouraud) shading.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;  // per instance for particles, else white
uniform mat4 uViewProjection;
uniform mat4 uShadowProjection;  // world to the shadow map's texture coordinates and depth (0..1)
uniform vec4 uUvTransform;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uUnlit;
uniform vec3 uCameraPosition;
out vec4 vShade;  // the colour in shadow, and the alpha
out vec3 vSun;    // the colour in sunlight
out vec3 vShadow;
out vec3 vView;  // from the camera, for the fog
#ifdef TEXTURED
out vec2 vUv;
#endif

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Cofactor matrix: the normal matrix up to scale, right for non-uniform scales.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cofactor * aNormal * sign(dot(m[0], cross(m[1], m[2]))));
  vec4 base = uColor * aColor * aTint;
  float direct = max(dot(n, uToLight), 0.0);
  vec3 shade = base.rgb * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 sun = shade + base.rgb * uLightColor * direct;
#ifndef TEXTURED
  // Untextured: the two ends are final colours and a pixel blends them by its shadow.
  shade = SoftClip(shade);
  sun = SoftClip(sun);
#endif
  if (uUnlit > 0.5) {
    shade = base.rgb;
    sun = base.rgb;
  }
  vShade = vec4(shade, base.a);
  vSun = sun;
  vec3 s = (uShadowProjection * world).xyz;
  // Slope-scaled bias: faces at a grazing angle to the light need more.
  vShadow = vec3(s.xy, s.z - (0.0008 + 0.002 * (1.0 - direct)));
  vView = world.xyz - uCameraPosition;
#ifdef TEXTURED
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
  gl_Position = uViewProjection * world;
}
)";

// The pixel's colour lies between the vertex stage's shadowed and sunlit colours: with a strength
// of 0.6 and a full shadow, lit is 0.4, so 40% of the way to sunlight remains. The textured build
// soft-clips here because the texel has to be multiplied in first. Fog is blended last, so the fog
// colour itself is never clipped, and it leaves alpha alone.
const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec4 vShade;
in vec3 vSun;
in vec3 vShadow;
in vec3 vView;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uBaseMap;
uniform float uUnlit;
#endif
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
uniform vec2 uFog;  // fog = distance * x - y, clamped: 0 up to its start, 1 from its end on
uniform float uShadowStrength;  // 0 when this draw receives no shadows
out vec4 fragColor;

void main() {
  // One comparison, filtered 2x2 by the sampler (GL_LINEAR). Outside the map the sampler clamps
  // to its border texels, which no caster is drawn into, so that reads as lit; so does anything
  // beyond its far end (a reference of 0 always passes).
  float shadow = texture(uShadowMap, vec3(vShadow.xy, vShadow.z < 1.0 ? vShadow.z : 0.0));
  float lit = 1.0 - uShadowStrength * (1.0 - shadow);
  vec3 color = mix(vShade.rgb, vSun, lit);
  float alpha = vShade.a;
#ifdef TEXTURED
  vec4 texel = texture(uBaseMap, vUv);
  color = uUnlit > 0.5 ? color * texel.rgb : SoftClip(color * texel.rgb);
  alpha *= texel.a;
#endif
  float fog = clamp(length(vView) * uFog.x - uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), alpha);
}
)";

// Used with the positions-only copy of a mesh, so it reads no normal, uv or colour. The model
// matrix sits at the same locations 4 to 7 as in the lit program, which lets both share the code
// that sets it.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Writes no colour: the shadow framebuffer has just a depth attachment, and the rasteriser fills
// that by itself.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex data: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole screen, so there is no diagonal seam as with two.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  // The view ray from the near to the far plane. Both planes' points are affine in the screen
  // position (w is constant on each), so the ray interpolates exactly and no pixel needs a matrix.
  vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = b.xyz / b.w - a.xyz / a.w;
  // On the far plane: drawn after the opaque meshes, it shades only the pixels they leave.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Upwards the colour runs from horizon to top, quickly at first because of the power 0.6: at a
// height of 0.5 it is already about 66% top. Downwards it reaches the bottom colour at a height of
// -0.25 and stays there.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDirection);
  vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uBottom, min(-dir.y * 4.0, 1.0));
  fragColor = vec4(color, 1.0);
}
)";

// The lowered 3D view stretched over the screen: a quad of the view's texture with its coordinates
// interpolated, sampled nearest for an exact doubling and filtered for the scales between. On
// llvmpipe with two rasteriser threads it covers a 1280x720 screen in about 2.4 ms doubled and
// 4.1 ms filtered (from 0.75), where glBlitFramebuffer took 3.2 and 5.1; a texelFetch at the
// pixel's own position was no quicker than the blit.
const char* kUpscaleVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  // A fan of the four corners (0,0), (1,0), (1,1), (0,1).
  vec2 corner = vec2(float((gl_VertexID + 1) & 2) * 0.5, float(gl_VertexID & 2) * 0.5);
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUpscaleFragment = R"(#version 300 es
precision mediump float;
uniform mediump sampler2D uView;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uView, vUv); }
)";

// The transform takes canvas or pixel positions straight to clip space, so the same program serves
// screen-space and world-space lists.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// The vertex colour tints the texel. With the white texture bound the colour passes unchanged, so
// plain rectangles need no program of their own.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Returns the shader, or 0 after logging the compiler's message and deleting the failed object, so
// the caller has nothing to free on failure.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("Renderer: shader does not compile: {}", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns a program the caller owns, or 0 if a stage does not compile or the two do not link. Both
// stages are compiled before the test, so one run logs the errors of both.
GLuint Link(const char* vertex, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    // glDeleteShader ignores 0, so this frees whichever of the two did compile.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader merely marks it; GL frees it together with the program, so the
  // program is the one object left to look after.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error("Renderer: shader program does not link: {}", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// One mesh's GL objects and the version of the data in them. It has no destructor, so Delete must
// run before an entry leaves the cache, or the GL objects leak.
struct GpuMesh {
  uint64_t Version = 0;
  int64_t LastUsed = 0;
  GLuint Vao = 0, Vbo = 0, Ibo = 0;
  std::vector<std::pair<uint32_t, uint32_t>> SubMeshes;  // first index, count
  // The shadow pass's copy: positions only, each distinct position once (a flat-shaded box has 24
  // vertices, 8 corners), so the depth pass shades a third of the vertices for the same triangles.
  GLuint DepthVao = 0, DepthVbo = 0, DepthIbo = 0;
  // Same order and same index counts as SubMeshes, since welding renumbers indices but drops none;
  // a batch's sub-mesh number therefore works for either list.
  std::vector<std::pair<uint32_t, uint32_t>> DepthSubMeshes;

  // GL ignores the name 0, so this also works on an entry that was never uploaded.
  void Delete() {
    glDeleteVertexArrays(1, &Vao);
    glDeleteBuffers(1, &Vbo);
    glDeleteBuffers(1, &Ibo);
    glDeleteVertexArrays(1, &DepthVao);
    glDeleteBuffers(1, &DepthVbo);
    glDeleteBuffers(1, &DepthIbo);
  }
};

// The mesh's positions with duplicates merged (bit for bit equal) and every sub-mesh's indices
// renumbered onto them; indices past the vertex list become vertex 0, as in the full copy.
void WeldPositions(const Mesh& mesh, std::vector<float>& positions, std::vector<uint32_t>& indices,
                   std::vector<std::pair<uint32_t, uint32_t>>& subMeshes) {
  // Compares the raw bits of the floats, which keeps equality in step with the hash: 0.0 and -0.0
  // count as two positions, and a NaN equals itself if its bits match.
  struct Key {
    uint32_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return (size_t{k.x} * 73856093u) ^ (size_t{k.y} * 19349663u) ^ (size_t{k.z} * 83492791u); }
  };
  const std::vector<Vector3>& v = mesh.Vertices();
  std::vector<uint32_t> weldedOf(v.size());
  std::unordered_map<Key, uint32_t, KeyHash> seen;
  for (size_t i = 0; i < v.size(); ++i) {
    Key key;
    std::memcpy(&key.x, &v[i].x, 4);
    std::memcpy(&key.y, &v[i].y, 4);
    std::memcpy(&key.z, &v[i].z, 4);
    // The next free number is offered with every position, but emplace keeps the stored one if the
    // position is known. For vertices A, B, A the numbers are 0, 1, 0, and the indices 2, 1, 0
    // become 0, 1, 0.
    auto [it, added] = seen.emplace(key, static_cast<uint32_t>(positions.size() / 3));
    if (added) positions.insert(positions.end(), {v[i].x, v[i].y, v[i].z});
    weldedOf[i] = it->second;
  }
  for (int i = 0; i < mesh.SubMeshCount(); ++i) {
    const SubMesh& sub = mesh.GetSubMesh(i);
    subMeshes.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(sub.Indices.size()));
    // Source vertex 0 always gets welded number 0, so the fallback for a bad index lands on the
    // same point in both copies of the mesh.
    for (uint32_t index : sub.Indices) indices.push_back(index < v.size() ? weldedOf[index] : 0);
  }
}

// Serves both texture caches. A Handle of 0 means nothing has been uploaded yet, whatever the
// version says.
struct GpuTexture {
  uint64_t Version = 0;
  int64_t LastUsed = 0;
  GLuint Handle = 0;
};

// LinkLit fills this by position, so the order of the members must match its list of names.
struct LitUniforms {
  GLint ViewProjection, ShadowProjection, UvTransform, Color, BaseMap, ShadowMap, ToLight, LightColor, AmbientSky,
      AmbientGround, FogColor, Fog, CameraPosition, ShadowStrength, Unlit;
};

// The lit program in one of its two builds (with or without the main texture). A software
// rasteriser runs both sides of a branch under a mask, so a skipped texture sample would still
// cost: untextured materials get the build without one.
struct LitProgram {
  GLuint Program = 0;
  LitUniforms U{};
};

// Links the lit program, with the main texture sampled when `textured`; Program is 0 on failure.
LitProgram LinkLit(bool textured) {
  // After the #version line, which must come first.
  std::string prelude = std::string(textured ? "#define TEXTURED\n" : "") + kSoftClip;
  // The same prelude goes into both stages, so they agree on whether vUv exists; an input of the
  // fragment stage without a matching output would not link.
  std::string vertex = kLitVertex, fragment = kLitFragment;
  vertex.insert(vertex.find('\n') + 1, prelude);
  fragment.insert(fragment.find('\n') + 1, prelude);
  LitProgram lit;
  lit.Program = Link(vertex.c_str(), fragment.c_str());
  if (!lit.Program) return lit;
  auto at = [&](const char* name) { return glGetUniformLocation(lit.Program, name); };
  // A uniform the build does not use, such as uBaseMap in the untextured one, gets location -1. GL
  // silently ignores writes to -1, so DrawMeshes can set the same uniforms for both builds.
  lit.U = {at("uViewProjection"), at("uShadowProjection"), at("uUvTransform"), at("uColor"), at("uBaseMap"),
           at("uShadowMap"), at("uToLight"), at("uLightColor"), at("uAmbientSky"), at("uAmbientGround"),
           at("uFogColor"), at("uFog"), at("uCameraPosition"), at("uShadowStrength"), at("uUnlit")};
  return lit;
}

// Packs the mesh into one array of kVertexFloats floats per vertex. The position list sets the
// count; where another list is shorter or empty, the vertex gets an upward normal, uv zero or
// white, so the shader always has valid input. An empty mesh gives an empty array.
std::vector<float> Interleave(const Mesh& mesh) {
  size_t n = mesh.Vertices().size();
  std::vector<float> data(n * kVertexFloats);
  const auto& normals = mesh.Normals();
  const auto& uvs = mesh.Uv(0);
  const auto& colors = mesh.Colors();
  for (size_t i = 0; i < n; ++i) {
    float* v = &data[i * kVertexFloats];
    Vector3 p = mesh.Vertices()[i];
    Vector3 nrm = i < normals.size() ? normals[i] : Vector3::Up();
    Vector2 uv = i < uvs.size() ? uvs[i] : Vector2::Zero();
    Color c = i < colors.size() ? colors[i] : Color::White();
    const float values[kVertexFloats] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::memcpy(v, values, sizeof values);
  }
  return data;
}

// Reads the model matrix per instance from the bound GL_ARRAY_BUFFER, starting at `offsetBytes`.
// An attribute holds at most four floats, so the matrix takes four of them, one column each, 16
// bytes apart in a stride of 64. The divisor of 1 advances them once per instance instead of once
// per vertex.
void SetInstanceAttributes(GLsizeiptr offsetBytes) {
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(AModel + i);
    glVertexAttribPointer(AModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(offsetBytes + static_cast<GLsizeiptr>(i * sizeof(glm::vec4))));
    glVertexAttribDivisor(AModel + i, 1);
  }
}

// Gives all vertices of the next draw the same model matrix without a buffer. The arrays must be
// switched off first: they are part of the vertex array object, and an earlier instanced draw of
// this mesh may have left them on, in which case GL would ignore the constant values.
void SetConstantModel(const glm::mat4& model) {
  for (GLuint i = 0; i < 4; ++i) {
    glDisableVertexAttribArray(AModel + i);
    glVertexAttrib4fv(AModel + i, glm::value_ptr(model[static_cast<int>(i)]));
  }
}

// Instances without a colour of their own are white: the tint changes nothing.
void SetTintAttribute(GLuint buffer, int32_t firstTint) {
  if (firstTint < 0) {
    glDisableVertexAttribArray(ATint);
    glVertexAttrib4f(ATint, 1, 1, 1, 1);
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(ATint);
  glVertexAttribPointer(ATint, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4),
                        reinterpret_cast<const void*>(static_cast<GLsizeiptr>(firstTint) * static_cast<GLsizeiptr>(sizeof(glm::vec4))));
  glVertexAttribDivisor(ATint, 1);
}

void Uniform(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// The bound 2D texture's filter, the same for minifying and magnifying.
void SetFilter(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The bound 2D texture filtered linearly and clamped at its edges.
void SetLinearClamped() {
  SetFilter(GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

struct GlDevice::State {
  LitProgram Lit, LitTextured;
  GLuint Depth = 0, Sky = 0, Ui = 0, Upscale = 0;
  GLint UpscaleView = -1;
  GLint DepthViewProjection = -1;
  GLint SkyInverse = -1, SkyTop = -1, SkyHorizon = -1, SkyBottom = -1;
  GLint UiTransform = -1, UiSampler = -1;
  GLuint EmptyVao = 0;
  GLuint InstanceBuffer = 0;
  GLsizeiptr InstanceCapacity = 0;
  GLuint TintBuffer = 0;
  GLuint ShadowFbo = 0, ShadowMap = 0;
  int ShadowSize = 0;
  // The 3D view's offscreen target while it renders below the screen's resolution: a colour
  // texture, which the upscale program draws over the screen, and a depth renderbuffer.
  GLuint ViewFbo = 0, ViewColor = 0, ViewDepth = 0;
  int ViewWidth = 0, ViewHeight = 0;
  bool ViewNearest = false;  // the colour texture's filter
  bool ShadowSharp = false;  // the map's filter: one tap (GL_NEAREST) or 2x2 (GL_LINEAR)
  GLuint WhiteTexture = 0;
  // Screen-space UI samples its textures through this: their full size filtered, no mip level.
  // That UI is drawn at about its atlases' size, where the nearest level is almost always the
  // full size anyway, and llvmpipe then works out no level of detail for any of its pixels: on a
  // 1280x720 crash frame with two rasteriser threads the screen's UI took about 1.1 ms instead
  // of 1.3 (only small icons drawn below their size change, a little sharper). World-space
  // canvases, which the camera can see from afar, keep their levels.
  GLuint UiScreenSampler = 0;
  GLuint UiVao = 0, UiVbo = 0, UiIbo = 0;
  int64_t Frame = 0;
  std::unordered_map<uint64_t, GpuMesh> Meshes;
  std::unordered_map<uint64_t, GpuTexture> Textures;
  std::unordered_map<uint32_t, GpuTexture> UiTextures;

  // Returns the mesh's GL copy, uploading it if the cached version differs. The reference stays
  // valid while other meshes are added, because unordered_map does not move its elements, and ends
  // when Evict erases the entry. After an upload no vertex array is bound, so a caller must bind
  // its own afterwards.
  GpuMesh& MeshFor(const Mesh& mesh) {
    GpuMesh& gpu = Meshes[mesh.Id()];
    gpu.LastUsed = Frame;
    if (gpu.Version == mesh.Version()) return gpu;
    // The GL names are made once; a later version refills the same objects.
    if (!gpu.Vao) {
      glGenVertexArrays(1, &gpu.Vao);
      glGenBuffers(1, &gpu.Vbo);
      glGenBuffers(1, &gpu.Ibo);
    }
    gpu.Version = mesh.Version();
    // Bound before the buffers, since the attribute pointers and the index buffer set below are
    // recorded in the bound vertex array object.
    glBindVertexArray(gpu.Vao);
    std::vector<float> vertices = Interleave(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(APosition);
    glVertexAttribPointer(APosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(ANormal);
    glVertexAttribPointer(ANormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(AUv);
    glVertexAttribPointer(AUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(AColor);
    glVertexAttribPointer(AColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
    std::vector<uint32_t> indices;
    gpu.SubMeshes.clear();
    for (int i = 0; i < mesh.SubMeshCount(); ++i) {
      const SubMesh& sub = mesh.GetSubMesh(i);
      // The first index is the number collected so far: sub-meshes with 36 and 12 indices give (0,
      // 36) and (36, 12).
      gpu.SubMeshes.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(sub.Indices.size()));
      // Indices past the vertex list would read outside the buffer: draw them as vertex 0.
      for (uint32_t index : sub.Indices) indices.push_back(index < vertices.size() / kVertexFloats ? index : 0);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Binds its own vertex array object, so it has to come after the full copy is complete; any
    // index buffer bound later would go to the wrong one.
    UploadDepthCopy(mesh, gpu);
    glBindVertexArray(0);
    return gpu;
  }

  // Fills the positions-only copy for the shadow pass. MeshFor calls it on every upload, so the
  // two copies always hold the same version.
  void UploadDepthCopy(const Mesh& mesh, GpuMesh& gpu) {
    if (!gpu.DepthVao) {
      glGenVertexArrays(1, &gpu.DepthVao);
      glGenBuffers(1, &gpu.DepthVbo);
      glGenBuffers(1, &gpu.DepthIbo);
    }
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    gpu.DepthSubMeshes.clear();
    WeldPositions(mesh, positions, indices, gpu.DepthSubMeshes);
    glBindVertexArray(gpu.DepthVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.DepthVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(APosition);
    glVertexAttribPointer(APosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), reinterpret_cast<const void*>(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.DepthIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }

  // blendLevels: a minified texture blends its two nearest mip levels (trilinear); else it reads
  // the nearest level only.
  GLuint Upload(GpuTexture& gpu, uint64_t version, int width, int height, const uint8_t* pixels, bool flipRows,
                bool nearest, bool repeat, bool blendLevels) {
    gpu.LastUsed = Frame;
    if (gpu.Handle && gpu.Version == version) return gpu.Handle;
    if (!gpu.Handle) glGenTextures(1, &gpu.Handle);
    gpu.Version = version;
    glBindTexture(GL_TEXTURE_2D, gpu.Handle);
    std::vector<uint8_t> flipped;
    if (flipRows) {
      size_t row = static_cast<size_t>(width) * 4;
      flipped.resize(row * static_cast<size_t>(height));
      for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<size_t>(y) * row], pixels + static_cast<size_t>(height - 1 - y) * row, row);
      }
      pixels = flipped.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    bool mipmaps = !nearest;
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    GLint minify = nearest ? GL_NEAREST : blendLevels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.Handle;
  }

  // Material textures: v = 0 is the bottom row of the picture.
  GLuint TextureFor(const Texture2D* texture) {
    if (!texture) return WhiteTexture;
    return Upload(Textures[texture->Id()], texture->Version(), texture->Width(), texture->Height(),
                  texture->Pixels().data(), true, texture->Filter == TextureFilter::Nearest,
                  texture->Wrap == TextureWrap::Repeat, true);
  }

  // UI textures: v = 0 is the top row, as the UI lays out its atlases. World-space canvases read
  // their nearest mip level only (the screen's UI reads none, see UiScreenSampler): the UI is
  // drawn at about its atlases' size, where blending two levels changes little, and on llvmpipe
  // the second level's work on every UI pixel cost a crash frame 1-2 ms of processor time.
  GLuint UiTextureFor(const UiTexture* texture) {
    if (!texture || texture->Id == 0 || texture->Pixels.size() < static_cast<size_t>(texture->Width) * texture->Height * 4 ||
        texture->Width <= 0 || texture->Height <= 0) {
      return WhiteTexture;
    }
    return Upload(UiTextures[texture->Id], texture->Version, texture->Width, texture->Height, texture->Pixels.data(),
                  false, false, false, false);
  }

  void EnsureShadowMap(int size) {
    if (ShadowSize == size) return;
    if (!ShadowFbo) {
      glGenFramebuffers(1, &ShadowFbo);
      glGenTextures(1, &ShadowMap);
    }
    ShadowSize = size;
    ShadowSharp = false;
    glBindTexture(GL_TEXTURE_2D, ShadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    SetLinearClamped();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, ShadowMap, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Renderer: the shadow map framebuffer is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  bool EnsureViewTarget(int width, int height) {
    if (ViewFbo && ViewWidth == width && ViewHeight == height) return true;
    if (!ViewFbo) {
      glGenFramebuffers(1, &ViewFbo);
      glGenTextures(1, &ViewColor);
      glGenRenderbuffers(1, &ViewDepth);
    }
    ViewWidth = width;
    ViewHeight = height;
    ViewNearest = false;
    glBindTexture(GL_TEXTURE_2D, ViewColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetLinearClamped();
    glBindRenderbuffer(GL_RENDERBUFFER, ViewDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, ViewFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ViewColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ViewDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      Log::Error("Renderer: the scaled view's framebuffer is incomplete; drawing at full resolution");
      ViewWidth = ViewHeight = 0;
    }
    return complete;
  }

  // Draws the lowered view's texture over the whole of the bound framebuffer (the screen), each
  // texel doubled unfiltered (`nearest`) or stretched with the filter.
  void DrawUpscaled(Device::ScreenSize screen, bool nearest) {
    glViewport(0, 0, screen.Width, screen.Height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(Upscale);
    glUniform1i(UpscaleView, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, ViewColor);
    if (nearest != ViewNearest) {
      ViewNearest = nearest;
      GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
      SetFilter(filter);
    }
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDepthMask(GL_TRUE);
  }

  // Replaces the whole instance buffer with these matrices. Batches address it by FirstInstance,
  // so the draws of one plan must be issued before another plan is uploaded.
  void UploadInstances(const std::vector<glm::mat4>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
    auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(glm::mat4));
    if (bytes > InstanceCapacity) {
      // At least doubles, so a slowly growing scene does not set a new size each frame: with room
      // for 100 matrices (6400 bytes), needing 101 gives 12800 bytes.
      InstanceCapacity = std::max<GLsizeiptr>(bytes, InstanceCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, InstanceCapacity, nullptr, GL_DYNAMIC_DRAW);
    } else {
      // Orphan the old storage so the driver need not wait for last frame's draws.
      glBufferData(GL_ARRAY_BUFFER, InstanceCapacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  }

  void UploadTints(const std::vector<glm::vec4>& tints) {
    if (tints.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, TintBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tints.size() * sizeof(glm::vec4)), tints.data(), GL_STREAM_DRAW);
  }

  // Binds the batch's mesh (its positions-only copy for the depth pass) and instance data and
  // issues its draw call.
  void DrawBatchGeometry(const DrawBatch& batch, const std::vector<glm::mat4>& instances, bool depthOnly = false) {
    GpuMesh& gpu = MeshFor(*batch.MeshData);
    glBindVertexArray(depthOnly ? gpu.DepthVao : gpu.Vao);
    if (!depthOnly) SetTintAttribute(TintBuffer, batch.FirstTint);
    auto [first, count] = (depthOnly ? gpu.DepthSubMeshes : gpu.SubMeshes)[static_cast<size_t>(batch.SubMesh)];
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t));
    if (batch.Instanced) {
      glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
      SetInstanceAttributes(static_cast<GLsizeiptr>(batch.FirstInstance * sizeof(glm::mat4)));
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset,
                              static_cast<GLsizei>(batch.InstanceCount));
    } else {
      SetConstantModel(instances[batch.FirstInstance]);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset);
    }
  }

  // Frees what has not been drawn for kEvictAfterFrames frames. Something last used in frame 10
  // survives frame 610 and goes in frame 611. If it is drawn again later, the lookup makes an
  // empty entry and uploads it anew.
  void Evict() {
    for (auto it = Meshes.begin(); it != Meshes.end();) {
      if (Frame - it->second.LastUsed > kEvictAfterFrames) {
        it->second.Delete();
        it = Meshes.erase(it);
      } else {
        ++it;
      }
    }
    // Generic because the two maps have different key types.
    auto evictTextures = [this](auto& map) {
      for (auto it = map.begin(); it != map.end();) {
        if (Frame - it->second.LastUsed > kEvictAfterFrames) {
          glDeleteTextures(1, &it->second.Handle);
          it = map.erase(it);
        } else {
          ++it;
        }
      }
    };
    evictTextures(Textures);
    evictTextures(UiTextures);
  }
};

GlDevice::GlDevice() : _state(std::make_unique<State>()) {
  State& s = *_state;
  s.Lit = LinkLit(false);
  s.LitTextured = LinkLit(true);
  s.Depth = Link(kDepthVertex, kDepthFragment);
  s.Sky = Link(kSkyVertex, kSkyFragment);
  s.Ui = Link(kUiVertex, kUiFragment);
  s.Upscale = Link(kUpscaleVertex, kUpscaleFragment);
  if (!Ready()) return;
  s.UpscaleView = glGetUniformLocation(s.Upscale, "uView");
  s.DepthViewProjection = glGetUniformLocation(s.Depth, "uViewProjection");
  s.SkyInverse = glGetUniformLocation(s.Sky, "uInverseViewProjection");
  s.SkyTop = glGetUniformLocation(s.Sky, "uTop");
  s.SkyHorizon = glGetUniformLocation(s.Sky, "uHorizon");
  s.SkyBottom = glGetUniformLocation(s.Sky, "uBottom");
  s.UiTransform = glGetUniformLocation(s.Ui, "uTransform");
  s.UiSampler = glGetUniformLocation(s.Ui, "uTexture");
  glGenVertexArrays(1, &s.EmptyVao);
  glGenBuffers(1, &s.InstanceBuffer);
  glGenBuffers(1, &s.TintBuffer);
  glGenTextures(1, &s.WhiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.WhiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  SetFilter(GL_NEAREST);
  glGenSamplers(1, &s.UiScreenSampler);
  glSamplerParameteri(s.UiScreenSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(s.UiScreenSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(s.UiScreenSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s.UiScreenSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &s.UiVao);
  glGenBuffers(1, &s.UiVbo);
  glGenBuffers(1, &s.UiIbo);
  glBindVertexArray(s.UiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.UiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.UiIbo);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, X)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, U)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, R)));
  glBindVertexArray(0);
  WarmUp();
}

// A software rasteriser (llvmpipe) compiles a program's machine code for every combination of state
// and texture sampling it is drawn with, at the first draw that needs it, and the lowered view's
// target (of another format than the screen) needs a set of its own: some 170 ms of compiling on
// two cores, which would fall on the first lowered frame, just as frames are already slow. One
// small frame of every kind of batch into that target, with and without shadows, sharp and soft,
// makes them while the window opens. (Doing the same for the screen only moved the first map
// frame's compiles earlier, and compiled some it did not need: measured, the first picture came
// later.)
void GlDevice::WarmUp() {
  MeshPtr box = Primitives::Box();
  std::vector<std::unique_ptr<Material>> materials;
  auto material = [&materials](bool transparent, TexturePtr texture) {
    auto made = std::make_unique<Material>("Warm-up");
    made->Transparent = transparent;
    if (texture) made->SetMainTexture(std::move(texture));
    materials.push_back(std::move(made));
    return materials.back().get();
  };
  // The game's textures all sample with the defaults (linear, repeat); another kind would be
  // compiled at its first draw as before.
  auto texture = std::make_shared<Texture2D>(2, 2);
  std::vector<const Material*> opaque{material(false, nullptr), material(false, texture)};
  std::vector<const Material*> transparent{material(true, nullptr), material(true, texture)};
  FramePlan plan;
  plan.HasCamera = true;
  plan.View = RenderMath::ViewMatrix({0, 0, -3}, Quaternion::Identity());
  plan.Projection = RenderMath::Perspective(60, 1, 0.3f, 100);
  plan.HasLight = true;
  plan.LightColor = Color::White();
  plan.ShadowStrength = 0.5f;
  plan.Instances = {glm::mat4(1.0f)};
  plan.Tints = {glm::vec4(1.0f)};
  DrawBatch one{box.get(), 0, nullptr, 0, 1, true, true, 0, -1};
  for (const Material* m : opaque) plan.Opaque.push_back({box.get(), 0, m, 0, 1, true, true, 0, -1});
  for (const Material* m : transparent) plan.Transparent.push_back({box.get(), 0, m, 0, 1, false, true, 0, -1});
  plan.Particles.push_back({box.get(), 0, opaque.front(), 0, 1, true, false, 0, 0});
  plan.ShadowCasters.push_back(one);

  UiTexture atlas{UINT32_MAX, 1, 2, 2, std::vector<uint8_t>(16, 255)};
  UiDrawList screenList, worldList;
  for (UiDrawList* list : {&screenList, &worldList}) {
    for (int corner = 0; corner < 4; ++corner) {
      list->Vertices.push_back({static_cast<float>(corner % 2) * 8, static_cast<float>(corner / 2) * 8, 0, 0, 1, 1, 1, 1});
    }
    list->Indices = {0, 1, 2, 2, 1, 3};
    list->Commands.push_back({nullptr, 0, 6, {}});
    list->Commands.push_back({&atlas, 0, 6, {0, 0, 4, 4}});
  }
  worldList.WorldSpace = true;
  std::vector<UiLayer> ui{{&worldList, {}}, {&screenList, {}}};

  RenderSettings settings;
  RenderStats stats;
  plan.ViewScale = 0.5f;
  for (int shadowKind = 0; shadowKind < 3; ++shadowKind) {
    plan.Shadows = shadowKind > 0;
    plan.SharpShadows = shadowKind == 2;
    Draw(plan, settings, ui, stats);
  }
  // The half-scale frames were doubled unfiltered; the stretch of the scales between needs the
  // filtered sampling's variant.
  if (State& s = *_state; s.ViewFbo && s.ViewWidth > 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.DrawUpscaled(Device::Screen(), false);
  }
  // Nothing of it stays on the screen; its meshes and textures are freed once unused.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GlDevice::~GlDevice() {
  State& s = *_state;
  for (auto& [id, mesh] : s.Meshes) mesh.Delete();
  for (auto& [id, texture] : s.Textures) glDeleteTextures(1, &texture.Handle);
  for (auto& [id, texture] : s.UiTextures) glDeleteTextures(1, &texture.Handle);
  for (GLuint program : {s.Lit.Program, s.LitTextured.Program, s.Depth, s.Sky, s.Ui, s.Upscale}) {
    if (program) glDeleteProgram(program);
  }
  glDeleteVertexArrays(1, &s.EmptyVao);
  glDeleteVertexArrays(1, &s.UiVao);
  glDeleteBuffers(1, &s.UiVbo);
  glDeleteBuffers(1, &s.UiIbo);
  glDeleteBuffers(1, &s.InstanceBuffer);
  glDeleteBuffers(1, &s.TintBuffer);
  glDeleteTextures(1, &s.WhiteTexture);
  glDeleteSamplers(1, &s.UiScreenSampler);
  if (s.ShadowFbo) {
    glDeleteFramebuffers(1, &s.ShadowFbo);
    glDeleteTextures(1, &s.ShadowMap);
  }
  if (s.ViewFbo) {
    glDeleteFramebuffers(1, &s.ViewFbo);
    glDeleteTextures(1, &s.ViewColor);
    glDeleteRenderbuffers(1, &s.ViewDepth);
  }
}

bool GlDevice::Ready() const {
  const State& s = *_state;
  return s.Lit.Program && s.LitTextured.Program && s.Depth && s.Sky && s.Ui && s.Upscale;
}

namespace {
// Maps pixels with a top-left origin to clip space: on 1280 x 720, (0, 0) becomes (-1, 1), (640,
// 360) becomes (0, 0) and (1280, 720) becomes (1, -1). Sizes below 1 count as 1, so an empty
// screen does not divide by zero.
glm::mat4 ScreenToClip(Device::ScreenSize screen) {
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / static_cast<float>(std::max(screen.Width, 1));
  m[1][1] = -2.0f / static_cast<float>(std::max(screen.Height, 1));
  m[3][0] = -1;
  m[3][1] = 1;
  return m;
}

// The light's clip space (-1..1, orthographic: w is 1) to the shadow map's texture coordinates
// and depth (0..1), so no pixel has to divide or rescale.
glm::mat4 ShadowTextureProjection(const glm::mat4& lightViewProjection) {
  // Halves x, y and z, and the last column then adds a half, so -1 becomes 0 and 1 becomes 1. That
  // column replaces the 0.5 on the diagonal with 1, which keeps w at 1.
  glm::mat4 toTexture(0.5f);
  toTexture[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  return toTexture * lightViewProjection;
}

// GL's viewport and scissor rectangles start at the bottom-left.
void SetRect(void (*set)(GLint, GLint, GLsizei, GLsizei), const UiClipRectPixels& r, int screenHeight) {
  set(static_cast<GLint>(r.X), static_cast<GLint>(static_cast<float>(screenHeight) - r.Y - r.Height),
      static_cast<GLsizei>(std::max(r.Width, 0.0f)), static_cast<GLsizei>(std::max(r.Height, 0.0f)));
}
}  // namespace

void GlDevice::Draw(const FramePlan& plan, const RenderSettings& settings, const std::vector<UiLayer>& ui,
                    RenderStats& stats) {
  State& s = *_state;
  if (!Ready()) return;
  ++s.Frame;
  Device::ScreenSize screen = Device::Screen();
  glm::mat4 viewProjection = plan.Projection * plan.View;

  s.UploadInstances(plan.Instances);
  s.UploadTints(plan.Tints);
  bool shadows = plan.HasCamera && plan.Shadows && !plan.ShadowCasters.empty();
  if (shadows) DrawShadowMap(plan, settings);

  // Below full scale the 3D view (with the world-space canvases, which share its depth) renders
  // into a smaller target that is then stretched over the screen (filtered unless it is exactly
  // doubled); the screen-space UI is drawn after it at the screen's own resolution, so it stays
  // sharp.
  int viewWidth = screen.Width, viewHeight = screen.Height;
  bool scaled = false;
  if (plan.HasCamera && plan.ViewScale < 1) {
    float scale = std::clamp(plan.ViewScale, 0.25f, 1.0f);
    viewWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.Width) * scale)));
    viewHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.Height) * scale)));
    scaled = (viewWidth < screen.Width || viewHeight < screen.Height) && s.EnsureViewTarget(viewWidth, viewHeight);
    if (!scaled) viewWidth = screen.Width, viewHeight = screen.Height;
  }
  if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, s.ViewFbo);
  glViewport(0, 0, viewWidth, viewHeight);
  glDisable(GL_SCISSOR_TEST);
  DrawBackground(plan, settings);
  if (plan.HasCamera) DrawMeshes(plan, settings, shadows);

  // World-space canvases with the scene's depth, then screen-space ones on top.
  for (const UiLayer& layer : ui) {
    const UiDrawList& list = *layer.List;
    if (!list.WorldSpace || !plan.HasCamera) continue;
    BeginUiList(list, viewProjection * glm::make_mat4(list.CanvasToWorld), true);
    DrawUiCommands(list, 0, list.Commands.size(), false, stats);
  }
  if (scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // An exact doubling (the lowest scale on an even-sized screen) is sampled nearest, each pixel
    // a 2x2 block: llvmpipe filters no texel, and the filter at that ratio mostly softened the
    // blocks' edges.
    bool doubling = viewWidth * 2 == screen.Width && viewHeight * 2 == screen.Height;
    s.DrawUpscaled(screen, doubling);
  }
  for (const UiLayer& layer : ui) {
    const UiDrawList& list = *layer.List;
    if (list.WorldSpace) continue;
    glm::mat4 toClip = ScreenToClip(screen);
    BeginUiList(list, toClip, false);
    size_t next = 0;
    for (const PreviewPlan& preview : layer.Previews) {
      size_t upTo = std::min<size_t>(preview.AfterCommand, list.Commands.size());
      if (upTo > next) DrawUiCommands(list, next, upTo, true, stats);
      next = std::max(next, upTo);
      DrawPreview(preview, settings, screen);
      ResumeUiList(toClip, false);
    }
    DrawUiCommands(list, next, list.Commands.size(), true, stats);
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindSampler(0, 0);
  glBindVertexArray(0);
  s.Evict();
}

void GlDevice::DrawShadowMap(const FramePlan& plan, const RenderSettings& settings) {
  State& s = *_state;
  s.EnsureShadowMap(plan.ShadowMapSize > 0 ? plan.ShadowMapSize : settings.ShadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, s.ShadowFbo);
  glViewport(0, 0, s.ShadowSize, s.ShadowSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Casters stay off the outermost texels: the lit shader's lookups beyond the map clamp to
  // them and so read "nothing casts here".
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, std::max(s.ShadowSize - 2, 0), std::max(s.ShadowSize - 2, 0));
  // Only the faces turned to the light: on closed meshes the nearest surface along a light ray is
  // one of them, so the map holds the same depths for half the fill.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(s.Depth);
  glUniformMatrix4fv(s.DepthViewProjection, 1, GL_FALSE, glm::value_ptr(plan.LightViewProjection));
  for (const DrawBatch& batch : plan.ShadowCasters) s.DrawBatchGeometry(batch, plan.Instances, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Clears for the main view and for previews alike; with the scissor on, it clears just that
// rectangle. The background colour is written even when a sky follows, since the sky is drawn
// later, over the pixels no opaque mesh covered.
void GlDevice::DrawBackground(const FramePlan& plan, const RenderSettings& settings) {
  glDepthMask(GL_TRUE);
  if (!plan.ClearColor) {
    glClear(GL_DEPTH_BUFFER_BIT);
    return;
  }
  Color clear = plan.Background;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Called by DrawMeshes between the opaque and the transparent batches, as it fills the pixels
// still at the far depth and transparent surfaces must blend over it. It leaves culling off and
// its own program in use.
void GlDevice::DrawSky(const FramePlan& plan, const RenderSettings& settings) {
  State& s = *_state;
  if (!plan.HasCamera || !plan.ClearColor || !plan.ClearWithSky) return;
  glEnable(GL_DEPTH_TEST);
  // The sky lies exactly at the far depth the buffer was cleared to, so a strict less-than test
  // would reject all of it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(s.Sky);
  glUniformMatrix4fv(s.SkyInverse, 1, GL_FALSE, glm::value_ptr(glm::inverse(plan.Projection * plan.View)));
  Uniform(s.SkyTop, settings.SkyTop);
  Uniform(s.SkyHorizon, settings.SkyHorizon);
  Uniform(s.SkyBottom, settings.SkyBottom);
  // The corners come from the vertex id, so a vertex array object with no attributes is bound; a
  // mesh's own would supply data nobody reads.
  glBindVertexArray(s.EmptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void GlDevice::DrawMeshes(const FramePlan& plan, const RenderSettings& settings, bool shadows) {
  State& s = *_state;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles are wound so that (b - a) x (c - a) points outwards; with the engine's left-handed
  // axes that makes front faces clockwise on screen.
  glFrontFace(GL_CW);
  glm::mat4 viewProjection = plan.Projection * plan.View;
  for (const LitProgram* lit : {&s.Lit, &s.LitTextured}) {
    const LitUniforms& u = lit->U;
    glUseProgram(lit->Program);
    glUniformMatrix4fv(u.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(u.ShadowProjection, 1, GL_FALSE, glm::value_ptr(ShadowTextureProjection(plan.LightViewProjection)));
    Vector3 toLight = plan.HasLight ? -plan.LightDirection : Vector3(0, 1, 0);
    glUniform3f(u.ToLight, toLight.x, toLight.y, toLight.z);
    Uniform(u.LightColor, plan.HasLight ? plan.LightColor : Color::Black());
    Uniform(u.AmbientSky, settings.AmbientSky * settings.AmbientIntensity);
    Uniform(u.AmbientGround, settings.AmbientGround * settings.AmbientIntensity);
    Uniform(u.FogColor, settings.FogColor);
    // Off: zero at every distance.
    float fogScale = settings.Fog && plan.Fog ? 1.0f / std::max(settings.FogEnd - settings.FogStart, 0.001f) : 0.0f;
    glUniform2f(u.Fog, fogScale, settings.FogStart * fogScale);
    glUniform3f(u.CameraPosition, plan.CameraPosition.x, plan.CameraPosition.y, plan.CameraPosition.z);
    glUniform1i(u.BaseMap, 0);
    glUniform1i(u.ShadowMap, 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? s.ShadowMap : 0);
  if (shadows && plan.SharpShadows != s.ShadowSharp) {
    s.ShadowSharp = plan.SharpShadows;
    GLint filter = s.ShadowSharp ? GL_NEAREST : GL_LINEAR;
    SetFilter(filter);
  }
  glActiveTexture(GL_TEXTURE0);

  auto drawPass = [&](const std::vector<DrawBatch>& batches) {
    const LitProgram* current = nullptr;
    for (const DrawBatch& batch : batches) {
      const Material& material = *batch.MaterialData;
      const LitProgram* lit = material.MainTexture() ? &s.LitTextured : &s.Lit;
      if (lit != current) glUseProgram(lit->Program);
      current = lit;
      const LitUniforms& u = lit->U;
      Color c = material.GetColor();
      glUniform4f(u.Color, c.r, c.g, c.b, c.a);
      Vector2 scale = material.GetTextureScale(Material::BaseMap), offset = material.GetTextureOffset(Material::BaseMap);
      glUniform4f(u.UvTransform, scale.x, scale.y, offset.x, offset.y);
      glBindTexture(GL_TEXTURE_2D, s.TextureFor(material.MainTexture().get()));
      glUniform1f(u.ShadowStrength, shadows && batch.ReceiveShadows ? plan.ShadowStrength : 0.0f);
      glUniform1f(u.Unlit, material.Unlit ? 1.0f : 0.0f);
      s.DrawBatchGeometry(batch, plan.Instances);
    }
  };
  glDisable(GL_BLEND);
  std::vector<DrawBatch> nearestFirst = plan.Opaque;
  std::stable_sort(nearestFirst.begin(), nearestFirst.end(),
                   [](const DrawBatch& a, const DrawBatch& b) { return a.NearestFar < b.NearestFar; });
  drawPass(nearestFirst);
  DrawSky(plan, settings);
  if (!plan.Transparent.empty()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawPass(plan.Transparent);
    glDepthMask(GL_TRUE);
  }
  if (!plan.Particles.empty()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    drawPass(plan.Particles);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void GlDevice::DrawPreview(const PreviewPlan& preview, const RenderSettings& settings, Device::ScreenSize screen) {
  if (preview.Rect.Width <= 0 || preview.Rect.Height <= 0) return;
  // The preview's materials sample with their own textures' settings.
  glBindSampler(0, 0);
  _state->UploadInstances(preview.View.Instances);
  SetRect(glViewport, preview.Rect, screen.Height);
  glEnable(GL_SCISSOR_TEST);
  SetRect(glScissor, preview.Rect, screen.Height);
  DrawBackground(preview.View, settings);
  DrawMeshes(preview.View, settings, false);
  glViewport(0, 0, screen.Width, screen.Height);
  glDisable(GL_SCISSOR_TEST);
}

// Sets up the UI state and uploads the list's vertices and indices. All lists share one pair of
// buffers, so a list must be drawn completely before the next one begins.
void GlDevice::BeginUiList(const UiDrawList& list, const glm::mat4& transform, bool depthTest) {
  State& s = *_state;
  // Must come first: it binds the UI's vertex array object, and the index upload below goes to the
  // buffer recorded there.
  ResumeUiList(transform, depthTest);
  glBindBuffer(GL_ARRAY_BUFFER, s.UiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices.size() * sizeof(UiVertex)), list.Vertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices.size() * sizeof(uint32_t)),
               list.Indices.data(), GL_STREAM_DRAW);
}

void GlDevice::ResumeUiList(const glm::mat4& transform, bool depthTest) {
  State& s = *_state;
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glUseProgram(s.Ui);
  glUniform1i(s.UiSampler, 0);
  glActiveTexture(GL_TEXTURE0);
  // World-space lists, the ones drawn with the scene's depth, keep their textures' mip levels.
  glBindSampler(0, depthTest ? 0 : s.UiScreenSampler);
  glBindVertexArray(s.UiVao);
  glUniformMatrix4fv(s.UiTransform, 1, GL_FALSE, glm::value_ptr(transform));
}

// Draws commands `first` up to but not including `end`, one call each, from the buffers
// BeginUiList filled. It changes the scissor per command and leaves it as the last one needed.
void GlDevice::DrawUiCommands(const UiDrawList& list, size_t first, size_t end, bool clipping, RenderStats& stats) {
  State& s = *_state;
  int screenHeight = Device::Screen().Height;
  for (size_t i = first; i < end && i < list.Commands.size(); ++i) {
    const UiDrawCommand& command = list.Commands[i];
    // Empty commands and those reaching past the index list are skipped and not counted. The sum
    // is made in size_t, so on 64-bit targets a huge first index cannot wrap round and pass the
    // test.
    if (command.IndexCount == 0 || static_cast<size_t>(command.FirstIndex) + command.IndexCount > list.Indices.size()) {
      continue;
    }
    // A clip width of 0 means no clipping, and the scissor is turned off in that case so that the
    // previous command's rectangle does not linger.
    if (clipping && command.Clip.Width > 0) {
      glEnable(GL_SCISSOR_TEST);
      SetRect(glScissor, {command.Clip.X, command.Clip.Y, command.Clip.Width, command.Clip.Height}, screenHeight);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, s.UiTextureFor(command.Texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.IndexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(command.FirstIndex) * sizeof(uint32_t)));
    ++stats.UiDrawCalls;
  }
}

// Blocks until GL has carried out all commands issued so far.
void GlDevice::Finish() const { glFinish(); }

// Reads the bottom-left `width` x `height` pixels of the bound framebuffer as RGBA, 4 bytes per
// pixel, and returns them with the top row first. Call it after Draw, which leaves the default
// framebuffer bound.
std::vector<uint8_t> GlDevice::ReadPixels(int width, int height) const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's first row is the bottom one.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> top(pixels.size());
  for (int y = 0; y < height; ++y) {
    // With a height of 3, row 0 of the result is GL's row 2, row 1 stays in place and row 2 is
    // GL's row 0.
    std::memcpy(&top[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(height - 1 - y) * row], row);
  }
  return top;
}
