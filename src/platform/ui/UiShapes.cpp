#include "platform/ui/UiShapes.h"

#include "platform/ui/UiDrawWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rs {

namespace {

using Polygon = std::vector<Vec2>;

// Convex pieces in a pool that keeps every piece's storage from shape to shape: the interface is
// built every frame, and a steady one allocates nothing here. Only the first `count` pieces count.
struct Pieces {
    std::vector<Polygon> pool;
    size_t count = 0;

    void Clear() { count = 0; }
    Polygon& Add() {
        if (count == pool.size()) {
            pool.emplace_back();
        }
        Polygon& piece = pool[count++];
        piece.clear();
        return piece;
    }
    void DropLast() { --count; }
};

// The shape builders' storage (the interface is built on one thread at a time; each has its own).
struct Scratch {
    Pieces shape;  // the shape's convex pieces
    Pieces filled; // what its fill leaves of them
    Polygon half;  // a piece clipped by the first of two half-planes
    Polygon outer;
    Polygon inner;
};

Scratch& Shared() {
    thread_local Scratch scratch;
    return scratch;
}

// Keeps the part of a convex polygon where dot(normal, p - origin) >= 0 (Sutherland–Hodgman) in
// `out`; empty when less than a triangle is left.
void ClipHalfPlane(const Polygon& polygon, const Vec2& origin, const Vec2& normal, Polygon& out) {
    out.clear();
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
    if (out.size() < 3) {
        out.clear();
    }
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

// The convex pieces of a shape after its fill is applied: `pieces` itself when the fill leaves it
// whole, else `out`.
const Pieces& ApplyFill(const Pieces& pieces, const UiRect& bounds, const ShapeFill& fill, Pieces& out,
                        Polygon& half) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == FillMethod::None || amount >= 1.0f) {
        return pieces;
    }
    out.Clear();
    if (amount <= 0.0f) {
        return out;
    }
    if (fill.method == FillMethod::Horizontal) {
        const Vec2 origin{bounds.min.x + amount * bounds.Width(), 0.0f};
        for (size_t i = 0; i < pieces.count; ++i) {
            Polygon& clipped = out.Add();
            ClipHalfPlane(pieces.pool[i], origin, {-1.0f, 0.0f}, clipped);
            if (clipped.empty()) {
                out.DropLast();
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
        for (size_t i = 0; i < pieces.count; ++i) {
            const Polygon& piece = pieces.pool[i];
            const Side sideA = Classify(piece, center, normalA);
            const Side sideB = Classify(piece, center, normalB);
            if (sideA == Side::Outside || sideB == Side::Outside) {
                continue;
            }
            Polygon& kept = out.Add();
            if (sideA == Side::Inside && sideB == Side::Inside) {
                kept.assign(piece.begin(), piece.end());
                continue;
            }
            ClipHalfPlane(piece, center, normalA, half);
            if (!half.empty()) {
                ClipHalfPlane(half, center, normalB, kept);
            }
            if (kept.empty()) {
                out.DropLast();
            }
        }
    }
    return out;
}

// Draws the pieces in Shared().shape with their fill.
void Emit(UiDrawWriter& writer, const UiRect& bounds, const Vec4& color, const ShapeFill& fill) {
    Scratch& scratch = Shared();
    const Pieces& pieces = ApplyFill(scratch.shape, bounds, fill, scratch.filled, scratch.half);
    for (size_t i = 0; i < pieces.count; ++i) {
        const Polygon& piece = pieces.pool[i];
        Vec2 uv{0.0f};
        const uint32_t first = writer.BeginSolid(uv);
        for (const Vec2& p : piece) {
            writer.AddVertex(p, uv, color);
        }
        for (uint32_t k = 1; k + 1 < piece.size(); ++k) {
            writer.AddTriangle(first, first + k, first + k + 1);
        }
    }
}

void CirclePolygon(const Vec2& center, float radius, int segments, Polygon& polygon) {
    polygon.resize(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        polygon[static_cast<size_t>(i)] = center + radius * Vec2{std::cos(angle), std::sin(angle)};
    }
}

} // namespace

int UiShapes::SegmentsForRadius(float radius) {
    // A multiple of four puts vertices exactly on the top, bottom and sides.
    const int segments = std::clamp(static_cast<int>(std::ceil(2.0f * math::kPi * radius / 6.0f)), 16, 128);
    return (segments + 3) / 4 * 4;
}

void UiShapes::Rectangle(UiDrawWriter& writer, const UiRect& rect, const Vec4& color, const ShapeFill& fill) {
    Pieces& shape = Shared().shape;
    shape.Clear();
    Polygon& quad = shape.Add();
    quad.push_back(rect.min);
    quad.push_back({rect.max.x, rect.min.y});
    quad.push_back(rect.max);
    quad.push_back({rect.min.x, rect.max.y});
    Emit(writer, rect, color, fill);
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
    Pieces& shape = Shared().shape;
    shape.Clear();
    Polygon& polygon = shape.Add();
    for (int c = 0; c < 4; ++c) {
        // Corner c sweeps from -90 + 90c to 90c degrees (anticlockwise, starting at the lower right).
        for (int s = 0; s <= perCorner; ++s) {
            const float angle =
                (static_cast<float>(c) - 1.0f + static_cast<float>(s) / static_cast<float>(perCorner)) *
                0.5f * math::kPi;
            polygon.push_back(corners[c] + radius * Vec2{std::cos(angle), std::sin(angle)});
        }
    }
    Emit(writer, rect, color, fill);
}

void UiShapes::Circle(UiDrawWriter& writer, const Vec2& center, float radius, const Vec4& color,
                      const ShapeFill& fill) {
    if (radius <= 0.0f) {
        return;
    }
    const UiRect bounds{center - Vec2{radius}, center + Vec2{radius}};
    Pieces& shape = Shared().shape;
    shape.Clear();
    CirclePolygon(center, radius, SegmentsForRadius(radius), shape.Add());
    Emit(writer, bounds, color, fill);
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
    Scratch& scratch = Shared();
    Polygon& outer = scratch.outer;
    Polygon& inner = scratch.inner;
    CirclePolygon(center, outerRadius, segments, outer);
    CirclePolygon(center, innerRadius, segments, inner);
    scratch.shape.Clear();
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t next = (i + 1) % outer.size();
        Polygon& piece = scratch.shape.Add();
        piece.push_back(inner[i]);
        piece.push_back(outer[i]);
        piece.push_back(outer[next]);
        piece.push_back(inner[next]);
    }
    const UiRect bounds{center - Vec2{outerRadius}, center + Vec2{outerRadius}};
    Emit(writer, bounds, color, fill);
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
