#include "frontend/render/GlRenderer.h"

#include "engine/asset/Asset.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/run/Engine.h"

#include <algorithm>
#include <stb_image.h>

namespace frontend {

namespace {

constexpr std::size_t kInstanceFloats = 20; // model matrix, colour
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// The six planes (a, b, c, d; inside where a x + b y + c z + d >= 0) of a clip volume.
GlRenderer::Planes planesOf(const eng::Mat4& m) {
    GlRenderer::Planes planes{};
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            auto& plane = planes[static_cast<std::size_t>(i * 2 + s)];
            float sign = s == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) {
                plane[static_cast<std::size_t>(c)] = m.at(3, c) + sign * m.at(i, c);
            }
            float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (len > 0) {
                for (float& v : plane) {
                    v /= len;
                }
            }
        }
    }
    return planes;
}

bool touches(const GlRenderer::Planes& planes, eng::Vec3 c, float r) {
    return std::all_of(planes.begin(), planes.end(), [&](const auto& q) {
        return q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] >= -r;
    });
}

float maxScale(const eng::Mat4& m) {
    auto col = [&](int c) { return eng::Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length(); };
    return std::max({col(0), col(1), col(2)});
}

gl::ShaderKind kindOf(const eng::Material& material) {
    switch (material.shader) {
    case eng::MaterialShader::Unlit:
        return gl::ShaderKind::Unlit;
    case eng::MaterialShader::Mirror:
        return gl::ShaderKind::Mirror;
    default:
        return gl::ShaderKind::Standard;
    }
}

bool itemOrder(const auto& a, const auto& b) {
    if (a.kind != b.kind) {
        return a.kind < b.kind;
    }
    if (a.texture != b.texture) {
        return a.texture < b.texture;
    }
    if (a.mesh != b.mesh) {
        return a.mesh < b.mesh;
    }
    if (a.texST != b.texST) {
        return a.texST < b.texST;
    }
    return a.reach < b.reach;
}

bool sameBatch(const auto& a, const auto& b) {
    return a.kind == b.kind && a.texture == b.texture && a.mesh == b.mesh && a.texST == b.texST;
}

// A 1x1 opaque grey texture: what a material without a texture (white) or a reflection
// without its picture yet (black) samples.
GLuint onePixelTexture(unsigned char grey) {
    const unsigned char pixel[4] = {grey, grey, grey, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

} // namespace

GlRenderer::GlRenderer(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    depthProgram_ = gl::buildDepthProgram();
    skyProgram_ = gl::buildSkyProgram();

    white_ = onePixelTexture(255);
    black_ = onePixelTexture(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
}

GlRenderer::~GlRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [path, t] : textures_) {
        if (t != white_) {
            glDeleteTextures(1, &t);
        }
    }
    for (auto& [key, p] : programs_) {
        glDeleteProgram(p.id);
    }
    glDeleteProgram(depthProgram_.id);
    glDeleteProgram(skyProgram_.id);
    for (auto& [slot, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &black_);
    for (auto& [size, m] : shadowMaps_) {
        glDeleteTextures(1, &m.depth);
        glDeleteFramebuffers(1, &m.fbo);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// --- resources ---------------------------------------------------------------------------

const GlRenderer::GpuMesh* GlRenderer::drawable(eng::Component& component,
                                                eng::MeshRenderer*& renderer) {
    renderer = dynamic_cast<eng::MeshRenderer*>(&component);
    if (!renderer || !renderer->enabled() || !renderer->mesh) {
        return nullptr;
    }
    return gpuMesh(renderer->mesh);
}

const GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<const eng::Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        if (!it->second.source.expired()) {
            return it->second.indexCount > 0 ? &it->second : nullptr;
        }
        // Another mesh now lives at the address of a freed one.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertices);
        glDeleteBuffers(1, &it->second.indices);
        meshes_.erase(it);
    }
    GpuMesh& g = meshes_[mesh.get()];
    g.source = mesh;
    g.closed = mesh == eng::builtinMesh("box") || mesh == eng::builtinMesh("sphere") ||
               mesh == eng::builtinMesh("cylinder") || mesh == eng::builtinMesh("capsule");
    if (mesh->indices.empty()) {
        return nullptr;
    }
    const auto& v = mesh->vertices;
    std::vector<eng::Vec3> normals = mesh->normals;
    if (normals.size() != v.size()) {
        // Smooth normals: each corner gets the area-weighted facing of its triangles.
        normals.assign(v.size(), eng::Vec3{});
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            eng::Vec3 n = eng::Vec3::cross(v[b] - v[a], v[c] - v[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
        for (auto& n : normals) {
            n = n.normalized();
        }
    }
    std::vector<float> data;
    data.reserve(v.size() * 8);
    eng::Vec3 lo = v.front(), hi = v.front();
    for (std::size_t i = 0; i < v.size(); ++i) {
        eng::Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : eng::Vec2{v[i].x, v[i].z};
        data.insert(data.end(),
                    {v[i].x, v[i].y, v[i].z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
        lo = {std::min(lo.x, v[i].x), std::min(lo.y, v[i].y), std::min(lo.z, v[i].z)};
        hi = {std::max(hi.x, v[i].x), std::max(hi.y, v[i].y), std::max(hi.z, v[i].z)};
    }
    g.centre = (lo + hi) * 0.5f;
    g.radius = (hi - lo).length() * 0.5f;
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());

    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &g;
}

GLuint GlRenderer::texture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    int w = 0, h = 0, channels = 0;
    std::string file = (contentDir_ / path).string();
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        eng::Log::error(file + ": cannot read the texture (" + stbi_failure_reason() +
                        "); drawing it white");
        textures_[path] = white_;
        return white_;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Picture files store the top row first; texture coordinates start at the bottom.
    std::vector<unsigned char> flipped(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                       4);
    for (int row = 0; row < h; ++row) {
        std::copy_n(pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4,
                    static_cast<std::size_t>(w) * 4,
                    flipped.data() +
                        static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w) * 4);
    }
    stbi_image_free(pixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[path] = t;
    return t;
}

const gl::Program& GlRenderer::surfaceProgram(gl::ShaderKind kind, gl::ShadowFilter filter,
                                              bool textured) {
    if (kind == gl::ShaderKind::Unlit || kind == gl::ShaderKind::Mirror) {
        filter = gl::ShadowFilter::None;
    }
    auto key = std::make_tuple(static_cast<int>(kind), static_cast<int>(filter), textured);
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        it = programs_.emplace(key, gl::buildSurfaceProgram(kind, filter, textured)).first;
    }
    return it->second;
}

const GlRenderer::ShadowMap& GlRenderer::shadowMapFor(const View& view) {
    // About two shadow texels per target pixel: a render texture (the menu's mirror) gets
    // a smaller map, which is most of what its shadow pass costs.
    int size = kMinShadowSize;
    while (size < kMaxShadowSize && size < 2 * std::max(view.width, view.height)) {
        size *= 2;
    }
    ShadowMap& m = shadowMaps_[size];
    if (m.fbo) {
        return m;
    }
    m.size = size;
    glGenTextures(1, &m.depth);
    glBindTexture(GL_TEXTURE_2D, m.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1}; // outside the map: lit
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return m;
}

// --- targets -----------------------------------------------------------------------------

void GlRenderer::setScreenTarget(GLuint fbo, int width, int height) {
    screenFbo_ = fbo;
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

GlRenderer::TargetTexture& GlRenderer::targetOf(eng::RenderTexture& rt) {
    TargetTexture& t = targets_[rt.slot()];
    if (t.texture.get() == &rt) {
        return t;
    }
    if (t.fbo) {
        // A texture that went away without telling us left its slot to this one.
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        t = TargetTexture{};
    }
    t.texture = eng::Handle<eng::RenderTexture>(&rt);
    int w = std::max(rt.width(), 1), h = std::max(rt.height(), 1);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (rt.depthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // Not drawn into yet: black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return t;
}

void GlRenderer::releaseRenderTexture(eng::RenderTexture& rt) {
    auto it = targets_.find(rt.slot());
    if (it == targets_.end() || it->second.texture.get() != &rt) {
        return;
    }
    glDeleteFramebuffers(1, &it->second.fbo);
    glDeleteTextures(1, &it->second.color);
    glDeleteRenderbuffers(1, &it->second.depth);
    targets_.erase(it);
}

GLuint GlRenderer::colorTexture(const eng::RenderTexture& rt) const {
    auto it = targets_.find(rt.slot());
    return it != targets_.end() && it->second.texture.get() == &rt ? it->second.color : 0;
}

// --- cameras -----------------------------------------------------------------------------

GlRenderer::View GlRenderer::viewOf(eng::Camera& camera) {
    View v;
    v.position = camera.transform().position();
    v.near = camera.nearClipPlane;
    v.far = camera.farClipPlane;
    int width = screenWidth_, height = screenHeight_;
    v.fbo = screenFbo_;
    if (eng::RenderTexture* rt = camera.targetTexture.get()) {
        v.fbo = targetOf(*rt).fbo;
        width = std::max(rt->width(), 1);
        height = std::max(rt->height(), 1);
    }
    const eng::Rect& r = camera.rect;
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    v.x = static_cast<int>(std::lround(x0 * static_cast<float>(width)));
    v.y = static_cast<int>(std::lround(y0 * static_cast<float>(height)));
    v.width = std::max(1, static_cast<int>(std::lround(x1 * static_cast<float>(width))) - v.x);
    v.height = std::max(1, static_cast<int>(std::lround(y1 * static_cast<float>(height))) - v.y);
    v.view = camera.worldToCameraMatrix();
    v.proj = camera.projectionMatrix();
    v.viewProj = v.proj * v.view;
    v.planes = planesOf(v.viewProj);
    return v;
}

void GlRenderer::drawFrame(eng::Subsystems& engine) {
    int before = stats_.cameras;
    Renderer::drawFrame(engine);
    if (stats_.cameras == before) {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, screenWidth_, screenHeight_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// --- collecting --------------------------------------------------------------------------

void GlRenderer::collectObject(Pass& pass, eng::GameObject& go, const eng::Mat4& parent,
                               const View& view, int cullingMask, bool casters) {
    if (!go.activeSelf()) {
        return;
    }
    auto& t = go.transform();
    eng::Mat4 model = parent * eng::Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    bool seen = go.layer() >= 0 && go.layer() < 32 &&
                ((static_cast<unsigned>(cullingMask) >> go.layer()) & 1u);
    bool candidate = false;
    for (const auto& c : go.components()) {
        eng::MeshRenderer* r = nullptr;
        const GpuMesh* mesh = drawable(*c, r);
        if (!mesh) {
            continue;
        }
        eng::Vec3 centre = model.multiplyPoint3x4(mesh->centre);
        float radius = mesh->radius * maxScale(model);
        if (seen && !candidate && touches(view.planes, centre, radius)) {
            pass.candidates.push_back(Candidate{eng::Handle<eng::GameObject>(&go), model});
            candidate = true;
        }
        if (casters && r->castShadows && touches(shadowPlanes_, centre, radius) &&
            kindOf(r->drawnMaterial()) != gl::ShaderKind::Unlit) {
            pass.casters.push_back(Item{gl::ShaderKind::Standard, 0, mesh, {}, model, {}});
        }
    }
    for (eng::GameObject* child : go.children()) {
        collectObject(pass, *child, model, view, cullingMask, casters);
    }
}

void GlRenderer::collect(Pass& pass, const View& view, int cullingMask, bool casters) {
    pass.candidates.clear();
    pass.items.clear();
    pass.casters.clear();
    auto& engine = eng::Engine::current();
    for (eng::Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (eng::GameObject* root : scene->roots()) {
            collectObject(pass, *root, eng::Mat4::identity(), view, cullingMask, casters);
        }
    }
    // The hook may change what is drawn (a mirror renders its reflection into its
    // material's texture) and even switch objects off: read the objects after it.
    for (const Candidate& c : pass.candidates) {
        if (eng::GameObject* go = c.object.get(); go && go->activeInHierarchy()) {
            engine.willRenderObject(*go);
        }
    }
    for (const Candidate& c : pass.candidates) {
        eng::GameObject* go = c.object.get();
        if (!go || !go->activeInHierarchy()) {
            continue;
        }
        for (const auto& component : go->components()) {
            eng::MeshRenderer* r = nullptr;
            const GpuMesh* mesh = drawable(*component, r);
            if (!mesh) {
                continue;
            }
            const eng::Material& m = r->drawnMaterial();
            gl::ShaderKind kind = kindOf(m);
            GLuint tex = white_;
            if (kind == gl::ShaderKind::Mirror) {
                eng::RenderTexture* rt = m.renderTexture("_ReflectionTex").get();
                tex = rt ? targetOf(*rt).color : black_;
            } else if (m.mainTexture) {
                tex = texture(m.mainTexture->path);
            }
            float reach =
                eng::Vec3::distance(view.position, c.model.multiplyPoint3x4(mesh->centre)) +
                mesh->radius * maxScale(c.model);
            pass.items.push_back(Item{kind,
                                      tex,
                                      mesh,
                                      {m.mainTextureScale.x, m.mainTextureScale.y,
                                       m.mainTextureOffset.x, m.mainTextureOffset.y},
                                      c.model,
                                      m.color,
                                      reach});
        }
    }
}

void GlRenderer::upload(Pass& pass) {
    std::sort(pass.items.begin(), pass.items.end(), itemOrder<Item, Item>);
    pass.batches.clear();
    for (std::size_t i = 0; i < pass.items.size(); ++i) {
        if (pass.batches.empty() || !sameBatch(*pass.batches.back().item, pass.items[i])) {
            pass.batches.push_back(Batch{i, 0, &pass.items[i]});
        }
        ++pass.batches.back().count;
    }
    // Near to far, so that what stands in front hides the pixels behind it from the
    // shading; a batch counts by its nearest copy's far side, which puts large ground
    // pieces last. (Copies within a batch already run near to far.)
    std::stable_sort(pass.batches.begin(), pass.batches.end(),
                     [](const Batch& a, const Batch& b) { return a.item->reach < b.item->reach; });
    // Depth needs no colour or texture: casters group by mesh alone, after the items.
    std::sort(pass.casters.begin(), pass.casters.end(),
              [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
    pass.casterBatches.clear();
    for (std::size_t i = 0; i < pass.casters.size(); ++i) {
        if (pass.casterBatches.empty() ||
            pass.casterBatches.back().item->mesh != pass.casters[i].mesh) {
            pass.casterBatches.push_back(Batch{pass.items.size() + i, 0, &pass.casters[i]});
        }
        ++pass.casterBatches.back().count;
    }
    instanceData_.clear();
    for (const auto* list : {&pass.items, &pass.casters}) {
        for (const Item& it : *list) {
            instanceData_.insert(instanceData_.end(), it.model.m.begin(), it.model.m.end());
            instanceData_.insert(instanceData_.end(),
                                 {it.color.r, it.color.g, it.color.b, it.color.a});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    std::size_t bytes = instanceData_.size() * sizeof(float);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
    }
}

void GlRenderer::bindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    auto base = first * static_cast<std::size_t>(kInstanceStride);
    for (GLuint a = 0; a < 5; ++a) {
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
    }
}

// --- shadows -----------------------------------------------------------------------------

bool GlRenderer::fitShadow(const View& view, const eng::Light& light, float distance, int size) {
    // The part of the view that shadows reach, as a sphere: its size does not change as
    // the camera turns, so shadow edges keep still.
    eng::Mat4 invProj = view.proj.inverse();
    eng::Mat4 toWorld = view.view.inverse();
    std::array<eng::Vec3, 8> corners;
    float reach = std::min(distance, view.far);
    for (int i = 0; i < 8; ++i) {
        eng::Vec3 ndc{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, -1.0f};
        eng::Vec3 p = invProj.multiplyPoint(ndc);
        if (p.z <= 0) {
            return false;
        }
        float depth = i & 4 ? reach : view.near;
        corners[static_cast<std::size_t>(i)] = toWorld.multiplyPoint(p * (depth / p.z));
    }
    eng::Vec3 centre;
    for (auto& c : corners) {
        centre += c;
    }
    centre = centre / 8;
    float radius = 0;
    for (auto& c : corners) {
        radius = std::max(radius, eng::Vec3::distance(c, centre));
    }
    if (!(radius > 0)) {
        return false;
    }
    eng::Mat4 lightView = eng::Mat4::rotation(light.gameObject().transform().rotation().inverse());
    eng::Vec3 lc = lightView.multiplyPoint3x4(centre);
    float texel = 2 * radius / static_cast<float>(size);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // Casters up to a few hundred units toward the light still throw their shadow in.
    constexpr float kCasterReach = 300;
    lightViewProj_ =
        eng::Mat4::orthographic(radius, 1, lc.z - radius - kCasterReach, lc.z + radius) *
        eng::Mat4::translation({-lc.x, -lc.y, 0}) * lightView;
    shadowPlanes_ = planesOf(lightViewProj_);
    return true;
}

void GlRenderer::shadowPass(const Pass& pass, const ShadowMap& map) {
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, map.size, map.size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Solids cast from their back faces (half the work, and lit faces never shadow
    // themselves); thin shapes (planes, quads, meshes from files) from both sides.
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depthProgram_.id);
    glUniformMatrix4fv(depthProgram_.lightViewProj, 1, GL_FALSE, lightViewProj_.m.data());
    for (const Batch& b : pass.casterBatches) {
        if (b.item->mesh->closed) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(b.item->mesh->vao);
        bindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.item->mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// --- drawing -----------------------------------------------------------------------------

void GlRenderer::drawBatch(const Batch& b, const gl::Program& program) {
    const Item& it = *b.item;
    glActiveTexture(it.kind == gl::ShaderKind::Mirror ? GL_TEXTURE2 : GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, it.texture);
    glUniform4f(program.texST, it.texST[0], it.texST[1], it.texST[2], it.texST[3]);
    glBindVertexArray(it.mesh->vao);
    bindInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long>(it.mesh->indexCount / 3) * static_cast<long>(b.count);
}

void GlRenderer::drawSky(const View& view, const eng::RenderSettings& s) {
    glUseProgram(skyProgram_.id);
    eng::Mat4 inv = view.viewProj.inverse();
    glUniformMatrix4fv(skyProgram_.invViewProj, 1, GL_FALSE, inv.m.data());
    glUniform3f(skyProgram_.cameraPos, view.position.x, view.position.y, view.position.z);
    glUniform3f(skyProgram_.skyTop, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    glUniform3f(skyProgram_.skyHorizon, s.skyHorizonColor.r, s.skyHorizonColor.g,
                s.skyHorizonColor.b);
    glUniform3f(skyProgram_.skyGround, s.skyGroundColor.r, s.skyGroundColor.g, s.skyGroundColor.b);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, gl::kSkyVertices);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::renderCamera(eng::Camera& camera) {
    if (passes_.size() <= nesting_) {
        passes_.push_back(std::make_unique<Pass>());
    }
    Pass& pass = *passes_[nesting_];
    View view = viewOf(camera);
    const eng::RenderSettings& settings = eng::RenderSettings::current();
    eng::Light* light = eng::Light::main();
    // In a small view (the map, the pond's reflection) a shadow would be a pixel or two:
    // it draws without the shadow pass and the lookups.
    bool small = std::max(view.width, view.height) <= kShadowlessViewSize;
    bool shadows = shadowsEnabled_ && light && light->castsShadows() && !small;
    const ShadowMap* shadowMap = shadows ? &shadowMapFor(view) : nullptr;
    shadows = shadows && fitShadow(view, *light, settings.shadowDistance, shadowMap->size);
    ++nesting_;
    try {
        collect(pass, view, camera.cullingMask, shadows);
    } catch (...) {
        --nesting_;
        throw;
    }
    --nesting_;
    // A camera drawn by the hooks may have fitted the shadow map to its own view.
    if (shadows) {
        fitShadow(view, *light, settings.shadowDistance, shadowMap->size);
    }
    upload(pass);
    ++stats_.cameras;
    stats_.objects += static_cast<int>(pass.items.size());
    if (shadows) {
        shadowPass(pass, *shadowMap);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, view.fbo);
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case eng::CameraClearFlags::Skybox:
        // The sky, drawn last at the far plane, fills every pixel nothing else covers.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case eng::CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case eng::CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case eng::CameraClearFlags::Nothing:
        break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces look clockwise on screen; a mirrored view asks for the other winding.
    glFrontFace(invertCulling() ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);

    eng::Vec3 toLight = light ? -light->direction() : eng::Vec3{0, 1, 0};
    eng::Color lc = light ? light->color : eng::Color{0, 0, 0, 1};
    float intensity = light ? light->intensity : 0;
    gl::ShadowFilter filter = !shadows                                    ? gl::ShadowFilter::None
                              : light->shadows == eng::LightShadows::Hard ? gl::ShadowFilter::Hard
                                                                          : gl::ShadowFilter::Soft;
    float fogMode = !settings.fog                                          ? 0
                    : settings.fogMode == eng::FogMode::Exponential        ? 2
                    : settings.fogMode == eng::FogMode::ExponentialSquared ? 3
                                                                           : 1;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap->depth : 0);
    const gl::Program* bound = nullptr;
    for (const Batch& batch : pass.batches) {
        gl::ShaderKind kind = batch.item->kind;
        bool textured = kind == gl::ShaderKind::Mirror || batch.item->texture != white_;
        const gl::Program& p = surfaceProgram(kind, filter, textured);
        if (&p != bound) {
            bound = &p;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.m.data());
            glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, lightViewProj_.m.data());
            glUniform3f(p.lightDir, toLight.x, toLight.y, toLight.z);
            glUniform3f(p.lightColor, lc.r * intensity, lc.g * intensity, lc.b * intensity);
            glUniform3f(p.cameraPos, view.position.x, view.position.y, view.position.z);
            glUniform4f(p.fog, fogMode, settings.fogDensity, settings.fogStartDistance,
                        settings.fogEndDistance);
            glUniform3f(p.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
            glUniform3f(p.ambient, settings.ambientLight.r, settings.ambientLight.g,
                        settings.ambientLight.b);
            glUniform1f(p.shadowBias, light ? light->shadowBias : 0);
            glUniform1f(p.shadowStrength, light ? light->shadowStrength : 0);
            float texel = shadows ? 1.0f / static_cast<float>(shadowMap->size) : 0.0f;
            glUniform2f(p.shadowTexel, texel, texel);
        }
        drawBatch(batch, p);
    }
    if (camera.clearFlags == eng::CameraClearFlags::Skybox) {
        drawSky(view, settings);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace frontend
