#pragma once

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rs {

// Appends triangles to a UiDrawList. Vertices are given in the element's local units and mapped to
// screen pixels by the current transform (a 2D affine matrix acting on (x, y, 1)); colours are
// multiplied by the current tint (a canvas group's alpha, for example). Consecutive triangles with
// the same texture and clip share one draw command. Holds a reference: the list must outlive it.
class UiDrawWriter {
public:
    explicit UiDrawWriter(UiDrawList& list) : list_(list) {}

    UiDrawList& List() { return list_; }

    void SetTransform(const Mat3& localToScreen) { transform_ = localToScreen; }
    const Mat3& Transform() const { return transform_; }
    void SetTint(const Vec4& tint) { tint_ = tint; }
    const Vec4& Tint() const { return tint_; }
    void SetClip(const Vec4& clip) { clip_ = clip; }

    // Starts (or continues) a command with this texture and the current clip; returns the index of
    // the first vertex to be added, for use with AddTriangle.
    uint32_t Begin(uint32_t textureId);
    // A texture that has a solid texel at `uv` (a font atlas): solid shapes may be drawn with it.
    void AddSolidTexture(uint32_t textureId, const Vec2& uv);
    // Begin for an untextured shape, whose vertices all take `uv`: continues the current command when
    // its texture has a solid texel (so shapes and text in one font make a single draw), else starts
    // one with the first solid texture added, else with no texture.
    uint32_t BeginSolid(Vec2& uv);
    uint32_t AddVertex(const Vec2& localPosition, const Vec2& uv, const Vec4& color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners in counter-clockwise order.
    void AddQuad(uint32_t textureId, const Vec2& min, const Vec2& max, const Vec2& uvMin, const Vec2& uvMax,
                 const Vec4& color);

    Vec2 ToScreen(const Vec2& local) const;

private:
    UiDrawList& list_;
    Mat3 transform_{1.0f};
    Vec4 tint_{1.0f};
    Vec4 clip_{0.0f, 0.0f, -1.0f, -1.0f};
    struct SolidTexture {
        uint32_t textureId = 0;
        Vec2 uv{0.0f};
    };
    std::array<SolidTexture, 4> solid_{};
    size_t solidCount_ = 0;
};

} // namespace rs
