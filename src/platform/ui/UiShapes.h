#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace rs {

class UiDrawWriter;

enum class ShapeKind { Rectangle, RoundedRectangle, Circle, Ring };

// How much of a shape is shown. Horizontal shows the part left of min.x + amount × width of the
// shape's bounds; Radial360 shows the sector that starts straight up from the bounds' centre and runs
// clockwise through amount × 360 degrees (a cooldown ring that empties anticlockwise as the amount
// drops). Amounts are clamped to [0, 1]; 0 draws nothing.
enum class FillMethod { None, Horizontal, Radial360 };

struct ShapeFill {
    FillMethod method = FillMethod::None;
    float amount = 1.0f;
};

// An image's look in one value: the shape inscribed in a rectangle.
struct ShapeStyle {
    ShapeKind kind = ShapeKind::Rectangle;
    Vec4 color{1.0f};
    float cornerRadius = 10.0f;  // RoundedRectangle, clamped to half the shorter side
    float ringInnerRatio = 0.8f; // Ring: inner radius ÷ outer radius, in [0, 1)
    ShapeFill fill;
};

// Tessellates flat-coloured shapes (texture 0) into a writer, in the writer's local units, as
// counter-clockwise triangles. Texture coordinates run 0–1 across the shape's bounds. Circles and
// rings take the radius of the largest circle inside the rectangle; the number of segments follows
// the radius.
class UiShapes {
public:
    static void Draw(UiDrawWriter& writer, const UiRect& rect, const ShapeStyle& style);

    static void Rectangle(UiDrawWriter& writer, const UiRect& rect, const Vec4& color,
                          const ShapeFill& fill = {});
    static void RoundedRectangle(UiDrawWriter& writer, const UiRect& rect, float radius, const Vec4& color,
                                 const ShapeFill& fill = {});
    static void Circle(UiDrawWriter& writer, const Vec2& center, float radius, const Vec4& color,
                       const ShapeFill& fill = {});
    static void Ring(UiDrawWriter& writer, const Vec2& center, float innerRadius, float outerRadius,
                     const Vec4& color, const ShapeFill& fill = {});

    static int SegmentsForRadius(float radius);
};

} // namespace rs
