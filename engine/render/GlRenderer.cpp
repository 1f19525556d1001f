/*
 * Draws a queue of instanced mesh batches and a 2D overlay with OpenGL 3.3, first into an
 * offscreen frame and then onto the window. Initialise must succeed before anything is drawn.
 * After that, Submit fills the frame in a fixed order: shadow map, opaque scene, silhouettes,
 * transparent batches, overlay, resolve, callbacks. Present stretches the finished frame onto the
 * window without drawing the scene again, so it needs an earlier Submit. GPU copies of meshes and
 * textures are cached by id and refreshed when their version changes. The GL calls all rely on the
 * context being current, including those in Shutdown.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// --- Shaders

const char* SceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec4 vParams;
out vec4 vLight;
out vec3 vWorld;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = iColor;
    vParams = iParams;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit maps the light's clip space from -1..1 to 0..1 and averages nine depth comparisons: three
// hits of nine give 0.33, which a strength of 0.6 softens to a shade of 0.6. Points outside the
// map count as lit. The 0.002 bias is 0.24 units of the light's 120 unit depth range. Noise gives
// one value in 0..1 for each world cell 1/12 of a unit wide, so vParams.x of 0.25 drops about a
// quarter of the cells and 1 drops them all. The discard comes before the depth-only exit, so
// shadows get the same holes.
const char* SceneFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec4 vParams;
in vec4 vLight;
in vec3 vWorld;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uDepthOnly;
uniform int uSilhouette;
uniform vec4 uSilhouetteColor;
out vec4 fragColor;
float Noise(vec3 p) { return fract(sin(dot(floor(p * 12.0), vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
float Lit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.002));
    return sum / 9.0;
}
void main() {
    // Dissolving models break up in blocks rather than fading, so they read as "going away".
    if (vParams.x > 0.0 && Noise(vWorld) < vParams.x) discard;
    if (uDepthOnly != 0) { fragColor = vec4(1.0); return; }
    if (uSilhouette != 0) { fragColor = uSilhouetteColor; return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float shade = mix(1.0, Lit(), uShadowStrength);
    vec3 colour = vColor.rgb * (uAmbient + uLightColor * diffuse * shade);
    fragColor = vec4(min(colour, vec3(1.0)), vColor.a);
}
)";

// Takes positions in pixels with the origin at the bottom left: on an 800x600 target (0, 0)
// becomes (-1, -1) and (400, 300) becomes the centre (0, 0).
const char* OverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and vertex colour are multiplied, so one program serves plain shapes (white texture),
// tinted pictures, and the finished frame (white vertices).
const char* OverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Returns 0 on failure, with the shader already deleted, so the caller has nothing to release. The
// error pointer may be null; a log longer than the buffer is cut short.
GLuint Compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compilation failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 if either stage or the link fails, and releases whatever was made up to that point.
// The message written to error is that of the step that failed.
GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion, so the program keeps working and the shaders
    // go away together with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Every texture we make (pictures, the frame, the shadow map) is read filtered and never tiled.
void SampleLinearClamped() {
    // Only mip level 0 is uploaded for these textures. The default minifying filter expects a full
    // mip chain and would leave a larger texture incomplete, so this call is required, not just a
    // matter of looks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The 2D vertex layout, for the bound vertex array and buffer.
void PointAt2DVertices() {
    // The attribute pointers capture the array buffer bound at this moment and are stored in the
    // bound vertex array. Both must therefore be bound before the call, but neither has to be set
    // up again for drawing.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Four normalised bytes: 255 reaches the shader as 1.0, so a colour takes four bytes a vertex
    // instead of sixteen.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
}

// The GPU copy of one mesh. The version is the mesh's own at the last upload; a difference means
// the buffers are stale. A zero vao means nothing has been created yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;
    std::uint64_t lastUsed = 0;  // frame number
};

// Meshes unused this many frames lose their GPU copy (edited or per-object meshes come and go).
constexpr std::uint64_t MeshRetentionFrames = 600;

// The GPU copy of one texture, with the version its pixels had when they were uploaded.
struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
};

}  // namespace

// Holds the GL names and caches, which keeps GL types out of the class itself. A name of 0 means
// "not created", and the Ensure and For methods build on that to create things on first use.
struct GlRenderer::Impl {
    GLuint sceneProgram = 0, overlayProgram = 0;
    GLuint instanceBuffer = 0;
    // In bytes, not instances. Submit compares it with the size of the frame's instance data.
    GLsizeiptr instanceCapacity = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    // The frame: drawn multisampled, resolved into a plain framebuffer the window and screenshots read.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // frameSamples is 0 when there is no multisampled target; Submit then draws straight into
    // frameFbo and skips the resolve.
    int frameWidth = 0, frameHeight = 0, frameSamples = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    // The frame's quad on the window, drawn with the overlay program.
    GLuint presentVao = 0, presentVbo = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<std::uint32_t, GpuMesh> meshes;
    std::unordered_map<std::uint32_t, GpuTexture> textures;
    int drawCalls = 0;
    // Counts Submit calls and serves as the clock for mesh ages.
    std::uint64_t frame = 0;

    // Finds or creates the GPU copy and uploads the mesh only if it is new or its version has
    // moved on. The reference stays valid while other meshes are added, because unordered_map
    // doesn't move its elements; only erasing the entry ends it.
    GpuMesh& MeshFor(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.Id()];
        // Stamped before the early return, or a mesh that is drawn steadily without being edited
        // would look unused and be pruned.
        g.lastUsed = frame;
        if (g.vao && g.version == mesh.Version()) return g;
        // An edited mesh keeps its GL names and only has its buffers refilled.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // g.vao is bound. DrawBatches then needs to bind only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Locations 2 to 7 advance once per instance instead of once per vertex. Their pointers
        // are left to BindInstances, since the offset differs from batch to batch.
        for (GLuint i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribDivisor(2 + i, 1);
        }
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.Version();
        // Unbound so that a later index buffer binding can't replace the one recorded in this
        // mesh's vertex array.
        glBindVertexArray(0);
        return g;
    }

    // Returns the name to bind, uploading the pixels first if they are new or changed. A cached
    // texture is returned without being bound, so the caller must bind the result itself. Entries
    // stay until Shutdown; only meshes are pruned by age.
    GLuint TextureFor(const Texture2D* texture) {
        if (!texture) return whiteTexture;
        GpuTexture& g = textures[texture->Id()];
        if (g.id && g.version == texture->Version()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->Pixels().data());
        SampleLinearClamped();
        g.version = texture->Version();
        return g.id;
    }

    // Points the instance attributes of the bound VAO at batch `first`.
    void BindInstances(std::uint32_t first) {
        // GL 3.3 has no draw call that takes a first instance, so the start of the batch goes into
        // the pointers instead: first = 10 begins 10 * sizeof(InstanceData) bytes into the buffer.
        // The buffer must be bound first, as each pointer call captures it.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto base = static_cast<std::size_t>(first) * sizeof(InstanceData);
        // A mat4 attribute takes four vec4 locations, so the model's columns go to 2, 3, 4 and 5.
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * sizeof(Vector4)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
    }

    // Checks on every 120th frame only, so a mesh goes between 601 and 720 frames after its last
    // use. Submit calls it before any batch is drawn, when no reference from MeshFor is held.
    void PruneMeshes() {
        if (frame % 120 != 0) return;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > MeshRetentionFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Also cleans up a half-built frame: GL ignores names that are 0. Zeroing frameFbo makes the
    // next EnsureFrame build a new one and stops Present and ReadPixels from using the old one.
    void DeleteFrame() {
        GLuint fbos[] = {msFbo, frameFbo};
        glDeleteFramebuffers(2, fbos);
        GLuint rbs[] = {msColor, msDepth, frameDepth};
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(1, &frameColor);
        msFbo = msColor = msDepth = frameFbo = frameColor = frameDepth = 0;
        frameWidth = frameHeight = 0;
    }

    // Makes the frame's targets fit the given size and keeps them while the size stays the same.
    // On failure it leaves no frame behind, so the next Submit tries again.
    bool EnsureFrame(int width, int height, int wantSamples) {
        if (frameFbo && width == frameWidth && height == frameHeight) return true;
        DeleteFrame();
        frameSamples = 0;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Wanting 8 samples where the driver allows 4 gives 4. A result of 1 or less skips the
        // multisampled target altogether.
        const int s = std::min(wantSamples, static_cast<int>(maxSamples));
        if (s > 1) {
            glGenFramebuffers(1, &msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            glGenRenderbuffers(1, &msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
            glGenRenderbuffers(1, &msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
            // A multisampled target the driver rejects isn't an error: it is deleted, frameSamples
            // stays 0, and the frame below gets its own depth buffer instead.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
                frameSamples = s;
            } else {
                glDeleteFramebuffers(1, &msFbo);
                GLuint rbs[] = {msColor, msDepth};
                glDeleteRenderbuffers(2, rbs);
                msFbo = msColor = msDepth = 0;
            }
        }
        glGenFramebuffers(1, &frameFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glGenTextures(1, &frameColor);
        glBindTexture(GL_TEXTURE_2D, frameColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SampleLinearClamped();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
        // Multisampled, the scene is drawn (depth and all) into msFbo and only its colour is resolved here: a
        // depth buffer of the frame's size here would take memory and never be read.
        if (!frameSamples) {
            glGenRenderbuffers(1, &frameDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            DeleteFrame();
            return false;
        }
        frameWidth = width;
        frameHeight = height;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    // Keeps the map while its size is unchanged and otherwise replaces both texture and
    // framebuffer. Returns whether the new framebuffer is complete.
    bool EnsureShadowMap(int size) {
        if (shadowFbo && shadowSize == size) return true;
        if (shadowFbo) {
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowTexture);
        }
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // 16 bits over the light's 120 m are under 2 mm a step, far finer than the bias; a software renderer
        // keeps 24 bits in 4 bytes, so this halves the map.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        SampleLinearClamped();
        // sampler2DShadow needs compare mode: a lookup then returns how far the reference depth is
        // less than or equal to the stored one (1 is lit, 0 is shadowed) rather than the depth
        // itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // There is no colour attachment. In GL 3.3 a draw or read buffer that names a missing
        // attachment makes the framebuffer incomplete, so both are switched off. The setting
        // belongs to this framebuffer and doesn't affect the others.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
        return ok;
    }

    // silhouettes: 0 all, 1 only what shows a silhouette, -1 only the rest.
    void DrawBatches(const RenderQueue& queue, bool shadowPass, bool transparent, int silhouettes = 0) {
        // Batches are drawn in the queue's order, which matters for the transparent ones because
        // they blend over each other.
        for (const DrawBatch& b : queue.Batches()) {
            if (b.transparent != transparent) continue;
            if (shadowPass && !b.castShadows) continue;
            if (silhouettes != 0 && b.silhouette != (silhouettes > 0)) continue;
            // May upload the mesh in the middle of a pass, and leaves no vertex array bound when
            // it does; hence the bind comes after it.
            GpuMesh& g = MeshFor(*b.mesh);
            glBindVertexArray(g.vao);
            // Repeated for each batch, even when two batches share a mesh, because the vertex
            // array remembers the offset of the batch drawn last.
            BindInstances(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++drawCalls;
        }
        glBindVertexArray(0);
    }
};

// Makes no GL calls, so a renderer can be constructed before there is a context.
GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to destroy it. It frees memory only; the
// GL objects are released by Shutdown.
GlRenderer::~GlRenderer() = default;

// Creates what doesn't depend on the frame size; the frame itself waits for the first Submit.
// Returns false with a message if error isn't null, and _ready then stays unset, so Submit and
// Present do nothing.
bool GlRenderer::Initialise(std::string* error) {
    // The version is ten times the major number plus the minor: 3.2 comes back as 32, which the
    // message splits into 32 / 10 and 32 % 10.
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    Impl& d = *_impl;
    d.sceneProgram = Link(SceneVertex, SceneFragment, error);
    // Not attempted after a failed scene program, so the first error message isn't overwritten.
    d.overlayProgram = d.sceneProgram ? Link(OverlayVertex, OverlayFragment, error) : 0;
    if (!d.sceneProgram || !d.overlayProgram) return false;
    glGenBuffers(1, &d.instanceBuffer);
    glGenVertexArrays(1, &d.overlayVao);
    glGenBuffers(1, &d.overlayVbo);
    glGenBuffers(1, &d.overlayIbo);
    glBindVertexArray(d.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
    PointAt2DVertices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.overlayIbo);
    glGenVertexArrays(1, &d.presentVao);
    glGenBuffers(1, &d.presentVbo);
    glBindVertexArray(d.presentVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.presentVbo);
    // Room for the four corners is reserved once. Present overwrites them with glBufferSubData,
    // which can't enlarge a buffer.
    glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(Vertex2D), nullptr, GL_STREAM_DRAW);
    PointAt2DVertices();
    glBindVertexArray(0);
    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A 1x1 image is a complete mip chain by itself, so this texture works with the default
    // filters. Multiplying by it leaves the vertex colour unchanged.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Built now so that a driver which can't provide it fails at start-up rather than in the first
    // frame.
    if (!d.EnsureShadowMap(shadowMapSize)) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    _ready = true;
    return true;
}

// Needs the context that created the objects. Impl is reset afterwards, so no deleted name remains
// in use, and a repeated call passes zeros, which GL ignores.
void GlRenderer::Shutdown() {
    if (!_impl) return;
    Impl& d = *_impl;
    for (auto& [id, g] : d.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : d.textures) glDeleteTextures(1, &t.id);
    d.meshes.clear();
    d.textures.clear();
    d.DeleteFrame();
    if (d.shadowFbo) glDeleteFramebuffers(1, &d.shadowFbo);
    if (d.shadowTexture) glDeleteTextures(1, &d.shadowTexture);
    glDeleteTextures(1, &d.whiteTexture);
    glDeleteBuffers(1, &d.instanceBuffer);
    glDeleteVertexArrays(1, &d.overlayVao);
    glDeleteBuffers(1, &d.overlayVbo);
    glDeleteVertexArrays(1, &d.presentVao);
    glDeleteBuffers(1, &d.presentVbo);
    glDeleteBuffers(1, &d.overlayIbo);
    glDeleteProgram(d.sceneProgram);
    glDeleteProgram(d.overlayProgram);
    *_impl = Impl{};
    _ready = false;
}

// Renders one frame offscreen from the queued batches and the overlay. A null camera is allowed
// and gives the default view. Nothing reaches the window until Present.
void GlRenderer::Submit(const Camera* camera) {
    if (!_ready) return;
    Impl& d = *_impl;
    d.drawCalls = 0;
    // Advanced before pruning and drawing, so the meshes drawn below are stamped with the new
    // number.
    ++d.frame;
    d.PruneMeshes();
    if (!d.EnsureFrame(_width, _height, samples)) {
        Log::Error("The renderer could not create a {}x{} frame", _width, _height);
        return;
    }
    // The height can't be 0 here: a frame of zero size is incomplete, so EnsureFrame has already
    // returned false.
    const float aspect = static_cast<float>(_width) / static_cast<float>(_height);

    // --- View
    Vector3 camPos;
    Quaternion camRot;
    float orthoSize;
    Matrix4 viewProjection;
    Vector4 background{0.55f, 0.80f, 0.95f, 1.0f};
    if (camera) {
        camPos = camera->transform.Position();
        camRot = camera->transform.Rotation();
        orthoSize = camera->orthographicSize;
        viewProjection = camera->ViewProjection(aspect);
        background = camera->backgroundColor;
    } else {
        // Fills in position, rotation and half-height, the same three values the light setup below
        // takes from a camera.
        DefaultView(camPos, camRot, orthoSize);
        viewProjection = OrthographicProjection(orthoSize, aspect, 0.3f, 200.0f) * ViewMatrixFor(camPos, camRot);
    }

    // --- Light: an orthographic box around where the camera looks at the floor.
    const Vector3 forward = camRot * math::Forward;
    // Distance along the view direction to the plane y = 0: from a height of 10 with forward.y =
    // -0.5 it is -10 / -0.5 = 20. A nearly level view would divide by almost zero, so it gets a
    // fixed 20.
    float toFloor = std::fabs(forward.y) > 1e-3f ? -camPos.y / forward.y : 20.0f;
    // A negative distance means the floor lies behind the camera, as when looking up from above
    // it.
    if (toFloor < 0.0f) toFloor = 20.0f;
    const Vector3 focus = camPos + forward * toFloor;
    // A perspective view covers about as much floor as an orthographic one of its half-height at the floor.
    if (camera && !camera->orthographic) orthoSize = toFloor * std::tan(camera->fieldOfView * Deg2Rad * 0.5f);
    // Half the side of the square the shadow map covers. A half-height of 10 at 16:9 gives 10 *
    // 1.78 * 1.6 + 4, about 32.4. A larger reach spreads the same texels over more floor, so
    // shadows get coarser.
    const float reach = orthoSize * std::max(aspect, 1.0f) * 1.6f + 4.0f;
    const Vector3 lightDir = glm::normalize(light.direction);
    // A look rotation needs an up vector that isn't parallel to the direction, so a light shining
    // almost straight down or up uses Forward instead.
    const Quaternion lightRot = math::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? math::Forward : math::Up);
    // 60 back from the focus with a depth range of 0 to 120 puts the focus halfway, so casters up
    // to 60 units towards the light and receivers as far beyond are covered.
    const Vector3 lightPos = focus - lightDir * 60.0f;
    const Matrix4 lightViewProjection =
        OrthographicProjection(reach, 1.0f, 0.0f, 120.0f) * ViewMatrixFor(lightPos, lightRot);

    // --- Instances, once for both passes
    const auto& instances = _queue.Instances();
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData));
    if (bytes > d.instanceCapacity) {
        // At least doubles, so a slowly growing scene doesn't reallocate each frame: from 1000
        // bytes, a need for 1200 gives 2000, and a need for 5000 gives 5000.
        d.instanceCapacity = std::max<GLsizeiptr>(bytes, d.instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, d.instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());

    // glUniform calls act on the program in use, so this has to come before them. The values stay
    // in the program, which is why the light matrix is set once for both passes.
    glUseProgram(d.sceneProgram);
    auto loc = [&](const char* name) { return glGetUniformLocation(d.sceneProgram, name); };
    glUniformMatrix4fv(loc("uLightViewProjection"), 1, GL_FALSE, &lightViewProjection[0][0]);

    // --- Shadow pass
    const bool shadows = shadowlessFrames <= 0;
    // Counts down one per Submit: a value of 3 gives three frames without shadows, after which
    // they return by themselves.
    if (!shadows) --shadowlessFrames;
    // Picks up a changed shadowMapSize; otherwise it returns at once.
    d.EnsureShadowMap(shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glEnable(GL_DEPTH_TEST);
    // Must be on before glClear, which leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides of a surface go into the map, so a single-sided mesh casts a shadow whichever way
    // it faces the light.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep slopes, so that lit surfaces
    // don't shadow themselves. It works together with the shader's constant bias.
    glPolygonOffset(2.0f, 4.0f);
    // The same program draws both passes: here the light takes the camera's place, and the scene
    // pass sets the real view.
    glUniformMatrix4fv(loc("uViewProjection"), 1, GL_FALSE, &lightViewProjection[0][0]);
    glUniform1i(loc("uDepthOnly"), 1);
    glUniform1i(loc("uSilhouette"), 0);
    const int before = d.drawCalls;
    // Transparent batches cast no shadow. The map has been cleared even when nothing is drawn into
    // it.
    if (shadows) d.DrawBatches(_queue, true, false);
    const int shadowCalls = d.drawCalls - before;
    glDisable(GL_POLYGON_OFFSET_FILL);

    // --- Scene pass
    glBindFramebuffer(GL_FRAMEBUFFER, d.frameSamples ? d.msFbo : d.frameFbo);
    glViewport(0, 0, _width, _height);
    // The background's own alpha is ignored, in keeping with the opaque frame.
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glUniformMatrix4fv(loc("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(loc("uDepthOnly"), 0);
    glUniform3fv(loc("uLightDirection"), 1, &lightDir[0]);
    glUniform3fv(loc("uLightColor"), 1, &light.color[0]);
    glUniform3fv(loc("uAmbient"), 1, &light.ambient[0]);
    // A strength of 0 makes the shader ignore the map, which is empty in a frame without shadows.
    glUniform1f(loc("uShadowStrength"), shadows ? light.shadowStrength : 0.0f);
    glUniform1f(loc("uShadowTexel"), 1.0f / static_cast<float>(d.shadowSize));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.shadowTexture);
    glUniform1i(loc("uShadowMap"), 0);
    // The other opaque batches go first, so the depth buffer holds just the scenery that the
    // silhouette test compares against.
    d.DrawBatches(_queue, false, false, -1);
    // What must not vanish behind the scenery shows through it as a flat tint: drawn where it is hidden
    // (farther than what is there), before it is drawn itself, so it never tints its own visible parts.
    const int silhouetteBatches = _queue.SilhouetteBatchCount();
    if (silhouetteBatches > 0) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthFunc(GL_GREATER);
        // The tint mustn't write its farther depth over the scenery, or the normal draw below
        // would pass the depth test there and show the hidden parts in full.
        glDepthMask(GL_FALSE);
        glUniform1i(loc("uSilhouette"), 1);
        glUniform4f(loc("uSilhouetteColor"), silhouetteColor.r, silhouetteColor.g, silhouetteColor.b,
                    silhouetteColor.a);
        d.DrawBatches(_queue, false, false, 1);
        glUniform1i(loc("uSilhouette"), 0);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // The second draw of the same batches, with normal depth and colour. Both draws count: 5
        // plain, 2 silhouette and 1 transparent batch make 5 + 2 + 2 + 1 = 10 scene calls.
        d.DrawBatches(_queue, false, false, 1);
    }
    glEnable(GL_BLEND);
    // The frame's own alpha stays opaque, so screenshots never come out see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Transparent surfaces are still hidden by opaque ones but write no depth, so one doesn't cut
    // out another drawn after it.
    glDepthMask(GL_FALSE);
    d.DrawBatches(_queue, false, true);
    glDepthMask(GL_TRUE);
    const int sceneCalls = d.drawCalls - before - shadowCalls;

    // --- Overlay: the UI and debug text, straight in pixels
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    int overlayCalls = 0;
    // Drawn into the same target as the scene, before the resolve, with the blending of the
    // transparent pass still on.
    if (!_overlay.commands.empty()) {
        glUseProgram(d.overlayProgram);
        glUniform2f(glGetUniformLocation(d.overlayProgram, "uScreen"), static_cast<float>(_width),
                    static_cast<float>(_height));
        glUniform1i(glGetUniformLocation(d.overlayProgram, "uTexture"), 0);
        glBindVertexArray(d.overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_overlay.vertices.size() * sizeof(Vertex2D)),
                     _overlay.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_overlay.indices.size() * sizeof(std::uint32_t)),
                     _overlay.indices.data(), GL_STREAM_DRAW);
        // With no depth test, the order of the commands decides what is on top. They all share one
        // vertex and one index buffer, and each draws its own range of indices.
        for (const auto& c : _overlay.commands) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, d.TextureFor(c.texture));
            // The last argument is an offset in bytes into the bound index buffer: firstIndex 6 is
            // byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
            ++overlayCalls;
        }
        glBindVertexArray(0);
    }
    glDisable(GL_BLEND);

    if (d.frameSamples) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.frameFbo);
        // Averages the samples into the plain frame. Source and target rectangles have the same
        // size, as GL requires when resolving multisampled colour.
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Runs after the resolve, which would otherwise overwrite what the callbacks draw. They draw
    // without multisampling, and their output appears in both Present and ReadPixels.
    if (!glOverlays.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.frameFbo);
        glViewport(0, 0, _width, _height);
        for (const auto& draw : glOverlays) draw();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    RenderStats& s = RenderStats::Last();
    s.shadowBatches = shadowCalls;
    s.sceneBatches = sceneCalls;
    s.uiBatches = overlayCalls;
    s.silhouetteBatches = silhouetteBatches;
    s.instances = static_cast<int>(instances.size());
    s.drawCalls = shadowCalls + sceneCalls + overlayCalls;
}

// Draws the last frame into the window's back buffer, scaled to fit with its proportions kept.
// Swapping the buffers is left to the caller. A window size of 0 or less falls back to the
// renderer's own size.
void GlRenderer::Present(int windowWidth, int windowHeight) {
    if (!_ready || !_impl->frameFbo) return;
    Impl& d = *_impl;
    const int ww = windowWidth > 0 ? windowWidth : _width, wh = windowHeight > 0 ? windowHeight : _height;
    int x0 = 0, y0 = 0, x1 = ww, y1 = wh;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (ww != d.frameWidth || wh != d.frameHeight) {
        // The smaller ratio makes the whole frame fit: 1280x720 in a 1024x768 window gives
        // min(0.8, 1.07) = 0.8, so 1024x576 with bars of 96 pixels below and above.
        const float k = std::min(static_cast<float>(ww) / static_cast<float>(d.frameWidth),
                                 static_cast<float>(wh) / static_cast<float>(d.frameHeight));
        const int w = static_cast<int>(static_cast<float>(d.frameWidth) * k);
        const int h = static_cast<int>(static_cast<float>(d.frameHeight) * k);
        x0 = (ww - w) / 2;
        y0 = (wh - h) / 2;
        x1 = x0 + w;
        y1 = y0 + h;
        glViewport(0, 0, ww, wh);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Needed only when the sizes differ, since the quad then may not cover the window and old
        // pixels would show in the bars.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // A quad through the overlay program rather than a blit: a software renderer builds (and compiles code
    // for) a blit of its own the first time, which took most of the first frame's presenting.
    glViewport(0, 0, ww, wh);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(d.overlayProgram);
    glUniform2f(glGetUniformLocation(d.overlayProgram, "uScreen"), static_cast<float>(ww), static_cast<float>(wh));
    glUniform1i(glGetUniformLocation(d.overlayProgram, "uTexture"), 0);
    const std::uint32_t white = 0xffffffffu;
    const auto fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0), fx1 = static_cast<float>(x1),
               fy1 = static_cast<float>(y1);
    // In triangle strip order: bottom left, bottom right, top left, top right. Texture and window
    // both count rows from the bottom, so the picture needs no flip.
    const Vertex2D quad[4] = {{{fx0, fy0}, {0.0f, 0.0f}, white},
                              {{fx1, fy0}, {1.0f, 0.0f}, white},
                              {{fx0, fy1}, {0.0f, 1.0f}, white},
                              {{fx1, fy1}, {1.0f, 1.0f}, white}};
    glBindVertexArray(d.presentVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.presentVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.frameColor);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Tells whether drawing this texture would need no upload. It is false after an edit until
// TextureFor has run again. It uses find because operator[] would add an empty entry.
bool GlRenderer::Holds(const Texture2D& texture) const {
    auto it = _impl->textures.find(texture.Id());
    return it != _impl->textures.end() && it->second.id != 0 && it->second.version == texture.Version();
}

namespace {
// The bound read framebuffer's colour, flipped to rows top-down.
bool ReadBound(std::vector<std::uint8_t>& rgba, int width, int height) {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    // Rows are packed without padding, matching the width * 4 bytes used for the flip.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first: with a height of 3, output row 0 comes from row 2, row 1
    // stays, and row 2 comes from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    return glGetError() == GL_NO_ERROR;
}
}  // namespace

// Reads the resolved offscreen frame at its own size, so it needs a Submit but no Present, and the
// window's bars aren't in it. When there is no frame it returns false and leaves the arguments
// untouched.
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!_ready || !_impl->frameFbo) return false;
    const Impl& d = *_impl;
    width = d.frameWidth;
    height = d.frameHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo);
    const bool ok = ReadBound(rgba, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return ok;
}

// Reads the window as Present left it, scaling and bars included. Call it after Present and before
// the buffers are swapped, because the back buffer's contents are undefined after a swap.
bool GlRenderer::ReadPresented(std::vector<std::uint8_t>& rgba, int width, int height) const {
    if (!_ready || width <= 0 || height <= 0) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return ReadBound(rgba, width, height);
}

}  // namespace engine
