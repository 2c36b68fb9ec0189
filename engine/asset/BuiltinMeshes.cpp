// The built-in shapes that scene files name instead of a mesh file. Built once, shared by
// every renderer and mesh collider that uses them.
#include "engine/asset/Asset.h"

#include <algorithm>
#include <array>
#include <map>

namespace eng {

namespace {

// Collects the vertices and triangles of one shape. The shape methods append to what is already
// there, so several calls can build one mesh, and they all pass their triangles through
// triangle(), which settles the winding; callers need only supply correct normals.
struct Builder {
    Mesh mesh;

    // The three lists grow together, which keeps one normal and one texture coordinate per vertex.
    // The returned index is what triangle() takes.
    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    // Orders the corners so that the triangle faces the way its vertex normals point.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh.vertices;
        // For corners (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0). If their normals
        // point up, the dot product is negative and b and c change places. Summing the three
        // normals gives a usable outward direction on curved surfaces too, where they differ.
        Vec3 facing = Vec3::cross(v[b] - v[a], v[c] - v[a]);
        Vec3 outward = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        if (Vec3::dot(facing, outward) < 0) {
            std::swap(b, c);
        }
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A flat rectangle facing `n`, spanning 2 |u| by 2 |v| around `centre`, cut into
    // `cells` x `cells` squares.
    void face(Vec3 centre, Vec3 n, Vec3 u, Vec3 v, int cells = 1) {
        // Indices count from the vertices already present: the second face of a box starts at 4.
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // Inclusive bounds, since n cells need n + 1 points along a side: 10 cells give 121
        // vertices and 200 triangles.
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i <= cells; ++i) {
                float s = static_cast<float>(i) / static_cast<float>(cells);
                float t = static_cast<float>(j) / static_cast<float>(cells);
                vertex(centre + u * (2 * s - 1) + v * (2 * t - 1), n, {s, t});
            }
        }
        auto at = [&](int i, int j) {
            return base + static_cast<std::uint32_t>(j * (cells + 1) + i);
        };
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
    }
    // A band of rings around y: ring r sits at height ys[r] with radius rs[r] and normals
    // ns[r] (given for the +x direction, turned about y with the ring's vertices).
    void lathe(const std::vector<float>& ys, const std::vector<float>& rs,
               const std::vector<Vec3>& ns, int segments) {
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        auto rings = static_cast<int>(ys.size());
        for (int r = 0; r < rings; ++r) {
            // The last vertex of a ring repeats the position of the first, because the seam needs
            // texture coordinate 1 on one side and 0 on the other. With 24 segments a ring has 25
            // vertices.
            for (int s = 0; s <= segments; ++s) {
                float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                float c = std::cos(a), sn = std::sin(a);
                // Only x and y of the given normal are used, so it must lie in the x/y plane.
                Vec3 n{ns[r].x * c, ns[r].y, ns[r].x * sn};
                vertex({rs[r] * c, ys[r], rs[r] * sn}, n.normalized(),
                       {static_cast<float>(s) / static_cast<float>(segments),
                        static_cast<float>(r) / static_cast<float>(rings - 1)});
            }
        }
        auto at = [&](int r, int s) {
            return base + static_cast<std::uint32_t>(r * (segments + 1) + s);
        };
        for (int r = 0; r + 1 < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                // A ring of radius 0 is a pole where all its vertices coincide, so the triangle
                // with two corners on it would have no area and is left out. The test is exact,
                // which is why callers store a literal 0 for a pole.
                if (rs[r] > 0) {
                    triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
                }
                if (rs[r + 1] > 0) {
                    triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
                }
            }
        }
    }
    // A flat disc at height y facing n (up or down).
    void disc(float y, float radius, Vec3 n, int segments) {
        // The disc brings its own centre and rim vertices with the flat normal. Sharing the rim
        // with a cylinder's side would blend the two normals and round off the edge.
        std::uint32_t centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
        auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) {
            triangle(centre, first + static_cast<std::uint32_t>(s),
                     first + static_cast<std::uint32_t>(s + 1));
        }
    }
    // Half a sphere's worth of rings from the equator at yCentre toward the pole `sign`.
    void hemisphereRings(float yCentre, float radius, float sign, int rings, std::vector<float>& ys,
                         std::vector<float>& rs, std::vector<Vec3>& ns) {
        // Appends rings + 1 entries to each list, equator first and pole last. With 8 rings and
        // radius 0.5, i = 4 is 45 degrees: about 0.354 from yCentre in height, with radius 0.354.
        for (int i = 0; i <= rings; ++i) {
            float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
            ys.push_back(yCentre + sign * radius * std::sin(a));
            // The cosine of a rounded quarter turn need not be exactly 0, and lathe() would then
            // not recognise the pole.
            rs.push_back(i == rings ? 0.0f : radius * std::cos(a));
            ns.push_back({std::cos(a), sign * std::sin(a), 0});
        }
    }
};

constexpr int kSegments = 24;

Mesh makeBox() {
    Builder b;
    const std::array<Vec3, 6> normals{
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (Vec3 n : normals) {
        // v must not be parallel to n, or the cross product would vanish; hence the other axis for
        // the top and bottom. For n = (1,0,0), v is (0,0.5,0) and the cross product (0,0,0.5),
        // half an edge each way. Each face has its own four vertices, which keeps the normals
        // flat: 24 in all.
        Vec3 v = n.y != 0 ? Vec3{0, 0, 0.5f} : Vec3{0, 0.5f, 0};
        b.face(n * 0.5f, n, Vec3::cross(n, v), v);
    }
    return b.mesh;
}

Mesh makePlane() {
    Builder b;
    b.face({}, Vec3::up(), {5, 0, 0}, {0, 0, 5}, 10);
    return b.mesh;
}

Mesh makeQuad() {
    Builder b;
    b.face({}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return b.mesh;
}

Mesh makeSphere() {
    Builder b;
    std::vector<float> ys, rs;
    std::vector<Vec3> ns;
    constexpr int kRings = 16;
    // Runs from the south pole at -90 degrees to the north pole at 90; i = 8 is the equator, with
    // y = 0 and radius 0.5.
    for (int i = 0; i <= kRings; ++i) {
        float a = kPi * static_cast<float>(i) / static_cast<float>(kRings) - 0.5f * kPi;
        ys.push_back(0.5f * std::sin(a));
        rs.push_back(i == 0 || i == kRings ? 0.0f : 0.5f * std::cos(a));
        ns.push_back({std::cos(a), std::sin(a), 0});
    }
    b.lathe(ys, rs, ns, kSegments);
    return b.mesh;
}

Mesh makeCylinder() {
    Builder b;
    b.lathe({-1, 1}, {0.5f, 0.5f}, {{1, 0, 0}, {1, 0, 0}}, kSegments);
    b.disc(1, 0.5f, Vec3::up(), kSegments);
    b.disc(-1, 0.5f, -Vec3::up(), kSegments);
    return b.mesh;
}

Mesh makeCapsule() {
    Builder b;
    std::vector<float> ys, rs;
    std::vector<Vec3> ns;
    b.hemisphereRings(-0.5f, 0.5f, -1, 8, ys, rs, ns);
    // The lower half was made from equator to pole, but lathe() joins neighbouring rings, so all
    // three lists are reversed together to run upward from the pole. The upper half then follows,
    // and the band between the equators at y = -0.5 and 0.5 becomes the straight side.
    std::reverse(ys.begin(), ys.end());
    std::reverse(rs.begin(), rs.end());
    std::reverse(ns.begin(), ns.end());
    b.hemisphereRings(0.5f, 0.5f, 1, 8, ys, rs, ns);
    b.lathe(ys, rs, ns, kSegments);
    return b.mesh;
}

} // namespace

MeshRef builtinMesh(const std::string& name) {
    static const std::map<std::string, Mesh (*)()> makers{
        {"box", &makeBox},       {"plane", &makePlane},       {"quad", &makeQuad},
        {"sphere", &makeSphere}, {"cylinder", &makeCylinder}, {"capsule", &makeCapsule}};
    static std::map<std::string, MeshRef> built;
    auto maker = makers.find(name);
    // Unknown names leave before built[name] could add an empty entry; loadMesh takes the nullptr
    // as its cue to look for a file.
    if (maker == makers.end()) {
        return nullptr;
    }
    MeshRef& shape = built[name];
    if (!shape) {
        auto mesh = std::make_shared<Mesh>(maker->second());
        // Set while the mesh is still mutable, since MeshRef gives only const access.
        mesh->path = name;
        shape = std::move(mesh);
    }
    return shape;
}

} // namespace eng
