#include "frontend/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

constexpr std::size_t kInstanceFloats = 20; // model matrix, colour
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

bool itemOrder(const DrawItem& a, const DrawItem& b) {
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

bool sameBatch(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.texture == b.texture && a.mesh == b.mesh && a.texST == b.texST;
}

} // namespace

Planes planesOf(const eng::Mat4& m) {
    Planes planes{};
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

bool touches(const Planes& planes, eng::Vec3 c, float r) {
    return std::all_of(planes.begin(), planes.end(), [&](const auto& q) {
        return q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] >= -r;
    });
}

float maxScale(const eng::Mat4& m) {
    auto col = [&](int c) { return eng::Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length(); };
    return std::max({col(0), col(1), col(2)});
}

void DrawList::clear() {
    candidates.clear();
    items.clear();
    casters.clear();
}

void DrawList::batch() {
    std::sort(items.begin(), items.end(), itemOrder);
    batches.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (batches.empty() || !sameBatch(*batches.back().item, items[i])) {
            batches.push_back(DrawBatch{i, 0, &items[i]});
        }
        ++batches.back().count;
    }
    // Near to far, so that what stands in front hides the pixels behind it from the
    // shading; a batch counts by its nearest copy's far side, which puts large ground
    // pieces last. (Copies within a batch already run near to far.)
    std::stable_sort(batches.begin(), batches.end(), [](const DrawBatch& a, const DrawBatch& b) {
        return a.item->reach < b.item->reach;
    });
    // Depth needs no colour or texture: casters group by mesh alone, after the items.
    std::sort(casters.begin(), casters.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
    casterBatches.clear();
    for (std::size_t i = 0; i < casters.size(); ++i) {
        if (casterBatches.empty() || casterBatches.back().item->mesh != casters[i].mesh) {
            casterBatches.push_back(DrawBatch{items.size() + i, 0, &casters[i]});
        }
        ++casterBatches.back().count;
    }
}

InstanceBuffer::InstanceBuffer() {
    glGenBuffers(1, &buffer_);
}

InstanceBuffer::~InstanceBuffer() {
    glDeleteBuffers(1, &buffer_);
}

void InstanceBuffer::upload(const DrawList& list) {
    data_.clear();
    for (const auto* items : {&list.items, &list.casters}) {
        for (const DrawItem& it : *items) {
            data_.insert(data_.end(), it.model.m.begin(), it.model.m.end());
            data_.insert(data_.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    std::size_t bytes = data_.size() * sizeof(float);
    capacity_ = std::max(bytes, capacity_);
    // A fresh store for every upload: the cameras drawn before this one in the frame may
    // still read the old one, and a driver asked to overwrite it in place may first have
    // to finish their drawing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data_.data());
    }
}

void InstanceBuffer::bind(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    auto base = first * static_cast<std::size_t>(kInstanceStride);
    for (GLuint a = 0; a < 5; ++a) {
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
    }
}

} // namespace frontend
