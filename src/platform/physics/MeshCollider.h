#pragma once

#include "platform/physics/Collider.h"

#include <string>
#include <vector>

namespace rs {

// Static triangles in the object's local frame: a built-in `mesh` by name ("Plane": 10 × 10 in
// the xz plane facing up; "Quad": 1 × 1 in the xy plane facing −z; "Cube": 1 × 1 × 1), or, when
// `mesh` is empty, the given `vertices` and `triangles` (three indices per triangle). Only static
// or kinematic: on a non-kinematic rigid body it is refused with an error.
class MeshCollider : public Collider {
public:
    const std::string& mesh() const { return mesh_; }
    void SetMesh(const std::string& name);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vec3> vertices);
    const std::vector<int>& triangles() const { return triangles_; }
    void SetTriangles(std::vector<int> triangles);
    void SetMeshData(std::vector<Vec3> vertices, std::vector<int> triangles);

    bool BuildShape(const Vec3& scale, ShapeDesc& shape) const override;
    static void Register(TypeBuilder<MeshCollider>& type);

private:
    std::string mesh_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

} // namespace rs
