// The line rasteriser: the vertical run a line covers in each pixel column.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.h"

namespace mirovanta {

// The vertical extent a line covers in each pixel column of a pane, so that
// every pixel of the line is blended once, however many points share a column.
class ColumnSpans {
public:
    explicit ColumnSpans(int width)
        : lo_(static_cast<size_t>(width), HUGE_VAL), hi_(static_cast<size_t>(width), -HUGE_VAL) {}

    void cover(size_t column, double a, double b) {
        lo_[column] = std::min(lo_[column], std::min(a, b));
        hi_[column] = std::max(hi_[column], std::max(a, b));
    }

    // From (xa, ya) to (xb, yb), xa <= xb, x relative to the pane's left edge.
    void segment(double xa, double ya, double xb, double yb) {
        const double width = static_cast<double>(lo_.size());
        if (xb < 0.0 || xa >= width)
            return;
        const double c0 = std::max(0.0, std::floor(xa)), c1 = std::min(width - 1.0, std::floor(xb));
        const double slope = xb > xa ? (yb - ya) / (xb - xa) : 0.0;
        // At its ends a segment has its points' own heights: interpolated,
        // they could round to the other side of a half pixel.
        auto at = [&](double x) { return x == xb ? yb : ya + slope * (x - xa); };
        for (double c = c0; c <= c1; c += 1.0)
            cover(static_cast<size_t>(c), at(std::max(xa, c)), at(std::min(xb, c + 1.0)));
    }

    void fill(Canvas &canvas, const Rect &rect, double width, Rgba color) const {
        const Stroke stroke = strokeOf(width);
        const Rgba c = withCoverage(color, stroke.coverage);
        const double half = stroke.pixels / 2.0;
        for (size_t i = 0; i < lo_.size(); ++i) {
            if (lo_[i] > hi_[i])
                continue;
            const int x = rect.x0 + static_cast<int>(i);
            const int y0 = roundToPixel(lo_[i] - half);
            canvas.fillRect(x, y0, x + 1, std::max(y0 + 1, roundToPixel(hi_[i] + half)), c);
        }
    }

private:
    std::vector<double> lo_, hi_;
};

} // namespace mirovanta
