// The pixel buffer: RGBA pixels in a rectangle of a larger picture, a clip,
// and the calls that draw into it (filled rectangles, row and column strokes,
// a colour blended a counted number of times per pixel), and the downsampling
// of a supersampled picture. Shapes reach it as runs of pixels along rows or
// columns; the series and markers work them out. Colour and blending are in
// colour.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "colour.h"

namespace mirovanta {

// A pixel coordinate as an int, rounded half away from zero. Converting a
// double outside int's range, or NaN, is undefined, and such coordinates
// come from panes without width or values far outside the y range: they only
// need to stay far off, so they are clamped first and NaN goes to the far left
// or top.
inline int roundToPixel(double v) {
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    // std::lround without its library call: the difference is exact here.
    // No branch on it either: the rest is as good as random.
    const int i = static_cast<int>(v);
    const double rest = v - i;
    return i + static_cast<int>(rest >= 0.5) - static_cast<int>(rest <= -0.5);
}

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

class Canvas {
public:
    // A canvas showing the part `area` of a larger picture; coordinates given
    // to the drawing calls are those of the larger picture.
    Canvas(Rect area, Rgba fill);

    Rect area() const { return area_; }
    Rect clip() const { return clip_; }
    // Drawing is limited to the clip, always within the area.
    void setClip(Rect clip) { clip_ = clip.intersect(area_); }
    void resetClip() { clip_ = area_; }

    void fillRect(int x0, int y0, int x1, int y1, Rgba color);
    // Horizontal or vertical strokes of `width` pixels (fractional widths
    // below one pixel become coverage), one centred on each of `at`, all of
    // one colour over the same run. Each pixel is blended once for every
    // stroke that covers it, as drawing one stroke after another would, but
    // the cost is that of the pixels covered, however many strokes and however
    // wide they are.
    void strokeRows(const std::vector<double> &at, int x0, int x1, double width, Rgba color);
    void strokeColumns(const std::vector<double> &at, int y0, int y1, double width, Rgba color);
    // Blends `color` over each pixel of `r` (within the clip) as many times as
    // `times` says, `times[(y - r.y0) * stride + x - r.x0]` for pixel (x, y):
    // the picture of that many shapes of the colour drawn one after another.
    void blendTimes(Rect r, const uint32_t *times, size_t stride, Rgba color);

    // The pixels, 4 bytes each, rows top to bottom; averaged down by `factor`
    // per axis when the picture was drawn supersampled.
    std::vector<uint8_t> takePixels(int factor);

private:
    void fillRow(int y, int x0, int x1, Rgba color) { fillRect(x0, y, x1, y + 1, color); }
    // For each row or column from `from` to `to`, how many strokes of
    // `pixels` centred on `at` cover it.
    std::vector<int> depths(const std::vector<double> &at, int pixels, int from, int to) const;
    uint8_t *pixelAt(int x, int y);

    Rect area_, clip_;
    std::vector<uint8_t> pixels_;
};

} // namespace mirovanta
