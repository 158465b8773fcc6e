// An RGBA pixel buffer with integer-pixel, clipped, alpha-blended fills. Every
// shape the chart needs is drawn as runs of pixels along rows or columns, so
// nothing here knows about charts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mirovanta {

// A pixel coordinate as an int, rounded half away from zero. Converting a
// double outside int's range, or NaN, is undefined, and such coordinates
// come from panes without width or values far outside the y range: they only
// need to stay far off, so they are clamped first and NaN goes to the far left
// or top.
inline int toPixel(double v) {
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    return static_cast<int>(std::lround(v));
}

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Colours arrive as RGBA components in 0..1; fewer than three components
// mean "use the default", a missing alpha means opaque.
Rgba toRgba(const std::vector<float> &components, Rgba fallback);
// The colour with its alpha scaled by coverage (0..1), for strokes thinner
// than a pixel.
Rgba withCoverage(Rgba color, double coverage);

// A stroke `width` pixels wide is drawn this many whole pixels wide, and a
// stroke narrower than a pixel as one pixel of partial coverage.
struct Stroke {
    int pixels;
    double coverage;
};
Stroke strokeOf(double width);

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Margins wider than a small frame leave an empty rectangle, never a
    // negative one.
    int width() const { return x1 > x0 ? x1 - x0 : 0; }
    int height() const { return y1 > y0 ? y1 - y0 : 0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Rect intersect(const Rect &o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// The marker shapes, drawn centred on a point.
enum class Marker { Circle, TriangleUp, TriangleDown, Cross };

class Canvas {
public:
    // A canvas showing the part `area` of a larger picture; coordinates given
    // to the drawing calls are those of the larger picture.
    Canvas(Rect area, Rgba fill);

    Rect area() const { return area_; }
    // Drawing is limited to the clip, always within the area.
    void setClip(Rect clip) { clip_ = clip.intersect(area_); }
    void resetClip() { clip_ = area_; }

    void fillRect(int x0, int y0, int x1, int y1, Rgba color);
    // A horizontal or vertical stroke of `width` pixels (fractional widths
    // below one pixel become coverage), centred on the line at `at`.
    void strokeRow(double at, int x0, int x1, double width, Rgba color);
    void strokeColumn(double at, int y0, int y1, double width, Rgba color);
    void marker(Marker shape, double cx, double cy, double size, Rgba color);

    // The pixels, 4 bytes each, rows top to bottom; averaged down by `factor`
    // per axis when the picture was drawn supersampled.
    std::vector<uint8_t> takePixels(int factor);

private:
    // Blends a translucent colour over `count` pixels from p.
    void blendRun(uint8_t *p, int count, Rgba color);
    void fillRow(int y, int x0, int x1, Rgba color) { fillRect(x0, y, x1, y + 1, color); }

    Rect area_, clip_;
    std::vector<uint8_t> pixels_;
};

} // namespace mirovanta
