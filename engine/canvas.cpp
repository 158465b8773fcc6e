#include "canvas.h"

#include <cmath>
#include <cstring>

namespace mirovanta {

namespace {

// Whether the factor x factor pixels from p (rows `stride` bytes apart) are
// all alike.
bool uniformBlock(const uint8_t *p, size_t stride, int factor) {
    uint32_t first;
    std::memcpy(&first, p, 4);
    uint32_t differ = 0;
    for (int sy = 0; sy < factor; ++sy, p += stride) {
        for (int sx = 0; sx < factor; ++sx) {
            uint32_t v;
            std::memcpy(&v, p + 4 * sx, 4);
            differ |= v ^ first;
        }
    }
    return differ == 0;
}

} // namespace

Stroke strokeOf(double width) {
    if (width >= 1.0)
        return {std::min(roundToPixel(width), 1 << 16), 1.0};
    return {1, width > 0.0 ? width : 0.0};
}

Canvas::Canvas(Rect area, Rgba fill) : area_(area), clip_(area) {
    const size_t count = static_cast<size_t>(area.width()) * static_cast<size_t>(area.height());
    if (fill.r == fill.g && fill.g == fill.b && fill.b == fill.a) { // white, say: one pass
        pixels_.assign(count * 4, fill.r);
        return;
    }
    // One pass over the memory: a block of the pattern appended again and
    // again, where resizing first would write every byte twice.
    constexpr size_t kBlockPixels = 1024;
    uint8_t block[kBlockPixels * 4];
    for (size_t i = 0; i < kBlockPixels; ++i)
        std::memcpy(block + 4 * i, &fill, 4);
    pixels_.reserve(count * 4);
    for (size_t left = count; left > 0;) {
        const size_t n = std::min(left, kBlockPixels);
        pixels_.insert(pixels_.end(), block, block + 4 * n);
        left -= n;
    }
}

uint8_t *Canvas::pixelAt(int x, int y) {
    const size_t stride = static_cast<size_t>(area_.width()) * 4;
    return pixels_.data() + static_cast<size_t>(y - area_.y0) * stride +
           static_cast<size_t>(x - area_.x0) * 4;
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, Rgba color) {
    if (color.a == 0)
        return;
    const Rect r = Rect{x0, y0, x1, y1}.intersect(clip_);
    if (r.empty())
        return;
    const size_t stride = static_cast<size_t>(area_.width()) * 4;
    uint8_t *row = pixels_.data() + static_cast<size_t>(r.y0 - area_.y0) * stride +
                   static_cast<size_t>(r.x0 - area_.x0) * 4;
    if (color.a == 255) { // most fills: opaque, often one pixel wide
        uint32_t pattern;
        std::memcpy(&pattern, &color, 4);
        const int width = r.width();
        for (int y = r.y0; y < r.y1; ++y, row += stride)
            for (int x = 0; x < width; ++x)
                std::memcpy(row + 4 * x, &pattern, 4);
        return;
    }
    // The pixels under a translucent fill are mostly alike (the background, a
    // grid line), so most of them take the result kept for the last one.
    RepeatedBlend blend(color);
    const int width = r.width();
    for (int y = r.y0; y < r.y1; ++y, row += stride)
        for (int x = 0; x < width; ++x)
            blend.over(row + 4 * x, 1);
}

std::vector<int>
Canvas::depths(const std::vector<double> &at, int pixels, int from, int to) const {
    std::vector<int> steps(static_cast<size_t>(to - from) + 1, 0);
    for (double a : at) {
        const int start = roundToPixel(a - pixels / 2.0);
        const int lo = std::max(start, from), hi = std::min(start + pixels, to);
        if (lo < hi) {
            ++steps[static_cast<size_t>(lo - from)];
            --steps[static_cast<size_t>(hi - from)];
        }
    }
    for (size_t i = 1; i < steps.size(); ++i)
        steps[i] += steps[i - 1];
    return steps;
}

void Canvas::strokeRows(const std::vector<double> &at, int x0, int x1, double width, Rgba color) {
    if (!(width > 0.0))
        return;
    const auto [pixels, coverage] = strokeOf(width);
    const Rgba c = withCoverage(color, coverage);
    const Rect run = Rect{x0, clip_.y0, x1, clip_.y1}.intersect(clip_);
    if (c.a == 0 || run.empty())
        return;
    const std::vector<int> depth = depths(at, pixels, run.y0, run.y1);
    RepeatedBlend blend(c);
    for (int y = run.y0; y < run.y1; ++y) {
        const int times = depth[static_cast<size_t>(y - run.y0)];
        if (times == 0)
            continue;
        if (c.a == 255) {
            fillRow(y, run.x0, run.x1, c);
            continue;
        }
        uint8_t *p = pixelAt(run.x0, y);
        for (int x = run.x0; x < run.x1; ++x, p += 4)
            blend.over(p, times);
    }
}

void Canvas::strokeColumns(const std::vector<double> &at, int y0, int y1, double width, Rgba color) {
    if (!(width > 0.0))
        return;
    const auto [pixels, coverage] = strokeOf(width);
    const Rgba c = withCoverage(color, coverage);
    const Rect run = Rect{clip_.x0, y0, clip_.x1, y1}.intersect(clip_);
    if (c.a == 0 || run.empty())
        return;
    const std::vector<int> depth = depths(at, pixels, run.x0, run.x1);
    // The columns that lines cover, as runs of one depth: a row visits only
    // those, so a few thin lines cost their own pixels, not the pane's.
    struct Covered {
        int x0, x1, times;
    };
    std::vector<Covered> covered;
    for (int x = run.x0; x < run.x1; ++x) {
        const int times = depth[static_cast<size_t>(x - run.x0)];
        if (times == 0)
            continue;
        if (!covered.empty() && covered.back().x1 == x && covered.back().times == times)
            ++covered.back().x1;
        else
            covered.push_back({x, x + 1, times});
    }
    RepeatedBlend blend(c);
    for (int y = run.y0; y < run.y1; ++y) {
        for (const Covered &span : covered) {
            if (c.a == 255) {
                fillRow(y, span.x0, span.x1, c);
                continue;
            }
            uint8_t *p = pixelAt(span.x0, y);
            for (int x = span.x0; x < span.x1; ++x, p += 4)
                blend.over(p, span.times);
        }
    }
}

void Canvas::blendTimes(Rect r, const uint32_t *times, size_t stride, Rgba color) {
    const Rect within = r.intersect(clip_);
    if (color.a == 0 || within.empty())
        return;
    RepeatedBlend blend(color);
    for (int y = within.y0; y < within.y1; ++y) {
        const uint32_t *row = times + static_cast<size_t>(y - r.y0) * stride;
        uint8_t *p = pixelAt(within.x0, y);
        for (int x = within.x0; x < within.x1; ++x, p += 4)
            if (row[x - r.x0] != 0)
                blend.over(p, row[x - r.x0]);
    }
}

std::vector<uint8_t> Canvas::takePixels(int factor) {
    if (factor <= 1)
        return std::move(pixels_);
    const int w = area_.width() / factor, h = area_.height() / factor;
    const size_t stride = static_cast<size_t>(area_.width()) * 4;
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const uint32_t samples = static_cast<uint32_t>(factor * factor);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t *o = out.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
            // Most blocks are one colour (the background, the inside of a
            // fill), and the average below gives such a block's own pixel
            // back, or nothing when it is transparent: skip the divisions.
            const uint8_t *first = pixels_.data() + static_cast<size_t>(y * factor) * stride +
                                   static_cast<size_t>(x * factor) * 4;
            if (uniformBlock(first, stride, factor)) {
                if (first[3] != 0)
                    std::memcpy(o, first, 4);
                continue;
            }
            // average of colour weighted by alpha, so a transparent sample adds no colour
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy) {
                const uint8_t *p = pixels_.data() + static_cast<size_t>(y * factor + sy) * stride +
                                   static_cast<size_t>(x * factor) * 4;
                for (int sx = 0; sx < factor; ++sx, p += 4) {
                    a += p[3];
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                }
            }
            if (a > 0) {
                o[0] = static_cast<uint8_t>((r + a / 2) / a);
                o[1] = static_cast<uint8_t>((g + a / 2) / a);
                o[2] = static_cast<uint8_t>((b + a / 2) / a);
            }
            o[3] = static_cast<uint8_t>((a + samples / 2) / samples);
        }
    }
    return out;
}

} // namespace mirovanta
