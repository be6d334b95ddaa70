/*
 * Builds the vertex, index and command arrays of an indexed draw list. Begin opens or extends a
 * command and returns the index the next vertex will get; vertices and triangles are then added
 * relative to it. Begin must be called again after a texture or clip change, because triangles are
 * counted towards the last command.
 */
#include "platform/ui/UiDrawWriter.h"

#include <cassert>

namespace rs {

uint32_t UiDrawWriter::Begin(uint32_t textureId) {
    const auto indexCount = static_cast<uint32_t>(list_.indices.size());
    // Only the last command can be extended. Joining an earlier one with the same texture would
    // change the drawing order.
    if (list_.commands.empty() || list_.commands.back().textureId != textureId ||
        list_.commands.back().clip != clip_) {
        UiDrawCommand command;
        command.textureId = textureId;
        command.firstIndex = indexCount;
        command.indexCount = 0;
        command.clip = clip_;
        list_.commands.push_back(command);
    }
    return static_cast<uint32_t>(list_.vertices.size());
}

void UiDrawWriter::AddSolidTexture(uint32_t textureId, const Vec2& uv) {
    // Textures beyond the array's four slots are ignored.
    if (solidCount_ < solid_.size()) {
        solid_[solidCount_++] = {textureId, uv};
    }
}

uint32_t UiDrawWriter::BeginSolid(Vec2& uv) {
    // With a different clip a new command is needed anyway, so matching the current texture would
    // gain nothing.
    if (!list_.commands.empty() && list_.commands.back().clip == clip_) {
        const uint32_t current = list_.commands.back().textureId;
        for (size_t i = 0; i < solidCount_; ++i) {
            if (solid_[i].textureId == current) {
                uv = solid_[i].uv;
                return Begin(current);
            }
        }
    }
    uv = solidCount_ > 0 ? solid_[0].uv : Vec2{0.0f};
    return Begin(solidCount_ > 0 ? solid_[0].textureId : 0u);
}

Vec2 UiDrawWriter::ToScreen(const Vec2& local) const {
    const Vec3 p = transform_ * Vec3{local, 1.0f};
    return {p.x, p.y};
}

uint32_t UiDrawWriter::AddVertex(const Vec2& localPosition, const Vec2& uv, const Vec4& color) {
    // Transform and tint are applied now; changing them later affects only vertices added
    // afterwards.
    list_.vertices.push_back({ToScreen(localPosition), uv, color * tint_});
    return static_cast<uint32_t>(list_.vertices.size() - 1);
}

void UiDrawWriter::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    assert(!list_.commands.empty() && "UiDrawWriter::AddTriangle before Begin");
    list_.indices.push_back(a);
    list_.indices.push_back(b);
    list_.indices.push_back(c);
    // Keeps the command's range in step with the three indices just appended.
    list_.commands.back().indexCount += 3;
}

void UiDrawWriter::AddQuad(uint32_t textureId, const Vec2& min, const Vec2& max, const Vec2& uvMin,
                           const Vec2& uvMax, const Vec4& color) {
    const uint32_t first = Begin(textureId);
    AddVertex(min, uvMin, color);
    AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    AddVertex(max, uvMax, color);
    AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    // The two triangles share the diagonal from min to max: corners 0, 1, 2 and 0, 2, 3.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first, first + 2, first + 3);
}

} // namespace rs
