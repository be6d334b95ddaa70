#include "platform/ui/UiShapes.h"

#include "platform/ui/UiDrawWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rs {

namespace {

using Polygon = std::vector<Vec2>;

// Keeps the part of a convex polygon where dot(normal, p - origin) >= 0 (Sutherland–Hodgman).
Polygon ClipHalfPlane(const Polygon& polygon, const Vec2& origin, const Vec2& normal) {
    Polygon out;
    if (polygon.empty()) {
        return out;
    }
    out.reserve(polygon.size() + 2);
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        const float da = glm::dot(normal, a - origin);
        const float db = glm::dot(normal, b - origin);
        if (da >= 0.0f) {
            out.push_back(a);
        }
        if ((da >= 0.0f) != (db >= 0.0f)) {
            out.push_back(a + (b - a) * (da / (da - db)));
        }
    }
    return out.size() >= 3 ? out : Polygon{};
}

enum class Side { Inside, Outside, Crossing };

Side Classify(const Polygon& polygon, const Vec2& origin, const Vec2& normal) {
    bool anyInside = false;
    bool anyOutside = false;
    for (const Vec2& p : polygon) {
        const float d = glm::dot(normal, p - origin);
        anyInside = anyInside || d > 0.0f;
        anyOutside = anyOutside || d < 0.0f;
    }
    if (anyInside && anyOutside) {
        return Side::Crossing;
    }
    return anyOutside ? Side::Outside : Side::Inside;
}

// Clockwise from straight up: 0 degrees is (0, 1), 90 degrees is (1, 0).
Vec2 ClockDirection(float degrees) {
    const float r = degrees * math::kDeg2Rad;
    return {std::sin(r), std::cos(r)};
}

// The convex pieces of a shape after its fill is applied.
std::vector<Polygon> ApplyFill(const std::vector<Polygon>& pieces, const UiRect& bounds,
                               const ShapeFill& fill) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == FillMethod::None || amount >= 1.0f) {
        return pieces;
    }
    std::vector<Polygon> out;
    if (amount <= 0.0f) {
        return out;
    }
    if (fill.method == FillMethod::Horizontal) {
        const Vec2 origin{bounds.min.x + amount * bounds.Width(), 0.0f};
        for (const Polygon& piece : pieces) {
            Polygon clipped = ClipHalfPlane(piece, origin, {-1.0f, 0.0f});
            if (!clipped.empty()) {
                out.push_back(std::move(clipped));
            }
        }
        return out;
    }
    // Radial: wedges of at most 90 degrees, each the intersection of two half-planes through the centre.
    const Vec2 center = bounds.Center();
    const float total = amount * 360.0f;
    for (float start = 0.0f; start < total; start += 90.0f) {
        const float end = std::min(start + 90.0f, total);
        const Vec2 a = ClockDirection(start);
        const Vec2 b = ClockDirection(end);
        // Clockwise of a: cross(a, v) <= 0; anticlockwise of b: cross(b, v) >= 0.
        const Vec2 normalA{a.y, -a.x};
        const Vec2 normalB{-b.y, b.x};
        for (const Polygon& piece : pieces) {
            const Side sideA = Classify(piece, center, normalA);
            const Side sideB = Classify(piece, center, normalB);
            if (sideA == Side::Outside || sideB == Side::Outside) {
                continue;
            }
            if (sideA == Side::Inside && sideB == Side::Inside) {
                out.push_back(piece);
                continue;
            }
            Polygon clipped = ClipHalfPlane(ClipHalfPlane(piece, center, normalA), center, normalB);
            if (!clipped.empty()) {
                out.push_back(std::move(clipped));
            }
        }
    }
    return out;
}

void Emit(UiDrawWriter& writer, const std::vector<Polygon>& pieces, const UiRect& bounds, const Vec4& color,
          const ShapeFill& fill) {
    const Vec2 size = glm::max(bounds.Size(), Vec2{1e-6f});
    for (const Polygon& piece : ApplyFill(pieces, bounds, fill)) {
        const uint32_t first = writer.Begin(0);
        for (const Vec2& p : piece) {
            writer.AddVertex(p, (p - bounds.min) / size, color);
        }
        for (uint32_t k = 1; k + 1 < piece.size(); ++k) {
            writer.AddTriangle(first, first + k, first + k + 1);
        }
    }
}

Polygon CirclePolygon(const Vec2& center, float radius, int segments) {
    Polygon polygon(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        polygon[static_cast<size_t>(i)] = center + radius * Vec2{std::cos(angle), std::sin(angle)};
    }
    return polygon;
}

} // namespace

int UiShapes::SegmentsForRadius(float radius) {
    // A multiple of four puts vertices exactly on the top, bottom and sides.
    const int segments = std::clamp(static_cast<int>(std::ceil(2.0f * math::kPi * radius / 6.0f)), 16, 128);
    return (segments + 3) / 4 * 4;
}

void UiShapes::Rectangle(UiDrawWriter& writer, const UiRect& rect, const Vec4& color, const ShapeFill& fill) {
    const Polygon quad{rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    Emit(writer, {quad}, rect, color, fill);
}

void UiShapes::RoundedRectangle(UiDrawWriter& writer, const UiRect& rect, float radius, const Vec4& color,
                                const ShapeFill& fill) {
    radius = std::clamp(radius, 0.0f, 0.5f * std::min(rect.Width(), rect.Height()));
    if (radius <= 0.0f) {
        Rectangle(writer, rect, color, fill);
        return;
    }
    const int perCorner = std::max(2, SegmentsForRadius(radius) / 4);
    const Vec2 corners[4] = {{rect.max.x - radius, rect.min.y + radius},
                             {rect.max.x - radius, rect.max.y - radius},
                             {rect.min.x + radius, rect.max.y - radius},
                             {rect.min.x + radius, rect.min.y + radius}};
    Polygon polygon;
    polygon.reserve(static_cast<size_t>(4 * (perCorner + 1)));
    for (int c = 0; c < 4; ++c) {
        // Corner c sweeps from -90 + 90c to 90c degrees (anticlockwise, starting at the lower right).
        for (int s = 0; s <= perCorner; ++s) {
            const float angle =
                (static_cast<float>(c) - 1.0f + static_cast<float>(s) / static_cast<float>(perCorner)) *
                0.5f * math::kPi;
            polygon.push_back(corners[c] + radius * Vec2{std::cos(angle), std::sin(angle)});
        }
    }
    Emit(writer, {polygon}, rect, color, fill);
}

void UiShapes::Circle(UiDrawWriter& writer, const Vec2& center, float radius, const Vec4& color,
                      const ShapeFill& fill) {
    if (radius <= 0.0f) {
        return;
    }
    const UiRect bounds{center - Vec2{radius}, center + Vec2{radius}};
    Emit(writer, {CirclePolygon(center, radius, SegmentsForRadius(radius))}, bounds, color, fill);
}

void UiShapes::Ring(UiDrawWriter& writer, const Vec2& center, float innerRadius, float outerRadius,
                    const Vec4& color, const ShapeFill& fill) {
    innerRadius = std::max(innerRadius, 0.0f);
    if (outerRadius <= innerRadius) {
        return;
    }
    if (innerRadius <= 0.0f) {
        Circle(writer, center, outerRadius, color, fill);
        return;
    }
    const int segments = SegmentsForRadius(outerRadius);
    const Polygon outer = CirclePolygon(center, outerRadius, segments);
    const Polygon inner = CirclePolygon(center, innerRadius, segments);
    std::vector<Polygon> pieces;
    pieces.reserve(static_cast<size_t>(segments));
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t next = (i + 1) % outer.size();
        pieces.push_back({inner[i], outer[i], outer[next], inner[next]});
    }
    const UiRect bounds{center - Vec2{outerRadius}, center + Vec2{outerRadius}};
    Emit(writer, pieces, bounds, color, fill);
}

void UiShapes::Draw(UiDrawWriter& writer, const UiRect& rect, const ShapeStyle& style) {
    const float radius = 0.5f * std::min(rect.Width(), rect.Height());
    switch (style.kind) {
    case ShapeKind::Rectangle:
        Rectangle(writer, rect, style.color, style.fill);
        break;
    case ShapeKind::RoundedRectangle:
        RoundedRectangle(writer, rect, style.cornerRadius, style.color, style.fill);
        break;
    case ShapeKind::Circle:
        Circle(writer, rect.Center(), radius, style.color, style.fill);
        break;
    case ShapeKind::Ring:
        Ring(writer, rect.Center(), radius * std::clamp(style.ringInnerRatio, 0.0f, 0.999f), radius,
             style.color, style.fill);
        break;
    }
}

} // namespace rs
