/*
 * Gives a collider its triangles, either from a small table of named shapes or from vertex and
 * index lists set by the caller. The setters store their input and report the change through
 * ShapeChanged; the triangles themselves are put together in BuildShape, which picks the source,
 * scales the vertices and hands the result on as a ShapeDesc. A name in mesh_ takes precedence
 * over the stored lists.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"

#include <utility>

namespace rs {

namespace {

// Matches the name exactly, case included. The cube appends its corners, so both vectors must come
// in empty; on an unknown name they are left untouched.
bool BuiltIn(const std::string& name, std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) {
    if (name == "Plane") {
        vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        indices = {0, 2, 1, 0, 3, 2};
        return true;
    }
    if (name == "Quad") {
        vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        indices = {0, 2, 1, 0, 3, 2};
        return true;
    }
    if (name == "Cube") {
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is (0.5, -0.5,
            // 0.5). The index list below relies on this numbering for its outward winding.
            vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        }
        indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return true;
    }
    return false;
}

} // namespace

void MeshCollider::SetMesh(const std::string& name) {
    mesh_ = name;
    ShapeChanged();
}

void MeshCollider::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<int> triangles) {
    triangles_ = std::move(triangles);
    ShapeChanged();
}

// Replaces both lists with a single ShapeChanged, so no shape is built from new vertices and old
// indices in between. Clearing the name is what makes BuildShape use the lists.
void MeshCollider::SetMeshData(std::vector<Vec3> vertices, std::vector<int> triangles) {
    mesh_.clear();
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

bool MeshCollider::BuildShape(const Vec3& scale, ShapeDesc& shape) const {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    if (!mesh_.empty()) {
        if (!BuiltIn(mesh_, vertices, indices)) {
            Log::Error(gameObject().Path() + ": MeshCollider.mesh \"" + mesh_ +
                       "\" is not a built-in mesh (Plane, Quad, Cube)");
            return false;
        }
    } else {
        vertices = vertices_;
        for (int i : triangles_) {
            // Checked before the cast, which would turn -1 into 4294967295.
            if (i < 0) {
                Log::Error(gameObject().Path() + ": MeshCollider.triangles has a negative index");
                return false;
            }
            indices.push_back(static_cast<uint32_t>(i));
        }
    }
    for (Vec3& v : vertices) {
        // Scales per component, on the local copy: under scale (2, 1, 1) the corner (5, 0, 5)
        // becomes (10, 0, 5), and the stored vertices stay unscaled for the next build.
        v *= scale;
    }
    shape = ShapeDesc::Mesh(std::move(vertices), std::move(indices));
    return true;
}

void MeshCollider::Register(TypeBuilder<MeshCollider>& type) {
    type.Inherit<Collider>()
        .Property("mesh", &MeshCollider::mesh, &MeshCollider::SetMesh,
                  "A built-in mesh by name (\"Plane\") for static triangles.")
        .Property("vertices", &MeshCollider::vertices, &MeshCollider::SetVertices,
                  "Vertices of the triangles, metres in the object's frame (when no mesh is named).")
        .Property("triangles", &MeshCollider::triangles, &MeshCollider::SetTriangles,
                  "Vertex indices, three per triangle.");
}

} // namespace rs
