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
    // std::lround without its library call: the difference is exact here.
    // No branch on it either: the rest is as good as random, and marker
    // edges round four ends a row.
    const int i = static_cast<int>(v);
    const double rest = v - i;
    return i + static_cast<int>(rest >= 0.5) - static_cast<int>(rest <= -0.5);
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
    void marker(Marker shape, double cx, double cy, double size, Rgba color);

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

// How a marker of a given size is drawn: sizes below 1.5 pixels are one
// pixel, others are capped so that far-off edges stay within int.
struct MarkerGeometry {
    explicit MarkerGeometry(double size)
        : pixel(!(size >= 1.5)), r(std::min(size, 1e5) / 2.0),
          thickness(std::max(1.0, std::min(size, 1e5) / 5.0)) {}
    bool pixel;
    double r, thickness;
    // The rows [top, bottom) of a marker centred at cy.
    int top(double cy) const { return toPixel(cy - r); }
    int bottom(double cy) const { return std::max(top(cy) + 1, toPixel(cy + r)); }
};

// The cells of 8 x 8 pixels that a marker batch files centres under: a
// centre outside the clip (or NaN), or any centre when the markers are
// single pixels, is in `unsettled`, a cell that never settles.
struct CellGrid {
    static constexpr int kShift = 3;
    Rect clip;
    int rowShift; // a row of cells is 1 << rowShift cells (some past the clip)
    uint32_t unsettled;
    bool none;
    // false for NaN too
    bool contains(double cx, double cy) const {
        return (cx >= clip.x0) & (cx < clip.x1) & (cy >= clip.y0) & (cy < clip.y1);
    }
    // No branch, so that a loop over many markers computes it in lanes.
    uint32_t cellOf(double cx, double cy) const {
        const bool in = !none & contains(cx, cy);
        const int x = static_cast<int>(in ? cx : clip.x0) - clip.x0;
        const int y = static_cast<int>(in ? cy : clip.y0) - clip.y0;
        const uint32_t cell =
            (static_cast<uint32_t>(y >> kShift) << rowShift) | static_cast<uint32_t>(x >> kShift);
        return in ? cell : unsettled;
    }
};

// Markers of one shape, size and opaque colour, drawn as `Canvas::marker`
// draws them within the canvas's clip at construction. They all paint the
// same bytes, so neither their order nor painting a pixel again changes the
// picture: `draw` only marks the pixels a marker covers, and `paint` writes
// each marked pixel once, so that a dense cloud of markers costs a look-up
// per marker and its pixels once.
class MarkerBatch {
public:
    MarkerBatch(Canvas &canvas, Marker shape, double size, Rgba color);
    // The cell a marker centred at (cx, cy) is looked up in.
    uint32_t cellOf(double cx, double cy) const { return grid_.cellOf(cx, cy); }
    const CellGrid &grid() const { return grid_; }
    // A cell for markers not drawn at all: always settled.
    uint32_t hiddenCell() const { return hiddenCell_; }
    // Whether every marker centred in the cell would paint only pixels
    // marked already.
    bool settled(uint32_t cell) const { return settled_[cell] != 0; }
    // The flag of each cell, nonzero once settled, with three bytes to spare
    // after the last: for loads of four bytes at a time.
    const uint8_t *settledFlags() const { return settled_.data(); }
    // Marks the pixels of the marker centred at (cx, cy); `cell` is its
    // `cellOf`.
    void draw(uint32_t cell, double cx, double cy);
    // Paints the pixels marked so far; once, after the last `draw`.
    void paint();

private:
    static constexpr int kCellShift = CellGrid::kShift;

    void markCross(double cx, double cy);
    // Mark the pixels [x0, x1) (or [a0, a1) and [b0, b1), b0 >= a0) of row
    // y within the clip; y is within it.
    void markRun(int y, int x0, int x1);
    void markRuns(int y, int a0, int a1, int b0, int b1);
    // The pixels that the markers centred within [x0, x1] x [y0, y1] may
    // cover, and a few more.
    Rect boxAround(double x0, double y0, double x1, double y1) const;
    // Whether the batch has marked every pixel of the box within the clip,
    // given that the first `known` rows there are: marks are never taken
    // back, so a failed test keeps the rows it found marked.
    bool allPainted(Rect box, uint8_t &known);
    uint64_t *row(int y) { return painted_.data() + static_cast<size_t>(y - clip_.y0) * words_; }

    Canvas &canvas_;
    Rect clip_;
    Marker shape_;
    MarkerGeometry geometry_;
    double reach_;
    Rgba color_;
    size_t words_;                  // per row of the clip, and one to spare
    std::vector<uint64_t> painted_; // a bit per pixel of the clip, set once marked
    // The cells of the clip, and two past them: one never settled and one
    // for markers not drawn, always settled. The markers centred in a
    // settled cell would mark only pixels marked already.
    CellGrid grid_;
    uint32_t hiddenCell_;
    std::vector<uint8_t> settled_;
    // The pixels [from, to) of each column and each row of cells that the
    // markers centred there may cover, as `boxAround` gives them.
    struct Span {
        int from, to;
    };
    std::vector<Span> cellColumns_, cellRows_;
    // Per cell of the clip: how many rows of its box, from the top, are
    // known to be marked (up to 255).
    std::vector<uint8_t> paintedRows_;
};

} // namespace mirovanta
