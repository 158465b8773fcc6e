#include "canvas.h"

#include <cmath>
#include <cstring>

namespace mirovanta {

namespace {

uint8_t toByte(float component) {
    if (!(component > 0.0f)) // NaN too
        return 0;
    if (component >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::lround(component * 255.0f));
}

// x / 255 rounded, for x in 0..255*255
inline uint32_t div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

} // namespace

Stroke strokeOf(double width) {
    if (width >= 1.0)
        return {std::min(toPixel(width), 1 << 16), 1.0};
    return {1, width > 0.0 ? width : 0.0};
}

Rgba toRgba(const std::vector<float> &c, Rgba fallback) {
    if (c.size() < 3)
        return fallback;
    return {toByte(c[0]), toByte(c[1]), toByte(c[2]), c.size() >= 4 ? toByte(c[3]) : uint8_t{255}};
}

Rgba withCoverage(Rgba color, double coverage) {
    if (coverage >= 1.0)
        return color;
    if (!(coverage > 0.0))
        return {color.r, color.g, color.b, 0};
    color.a = static_cast<uint8_t>(std::lround(color.a * coverage));
    return color;
}

Canvas::Canvas(Rect area, Rgba fill) : area_(area), clip_(area) {
    const size_t count = static_cast<size_t>(area.width()) * static_cast<size_t>(area.height());
    if (fill.r == fill.g && fill.g == fill.b && fill.b == fill.a) { // white, say: one pass
        pixels_.assign(count * 4, fill.r);
        return;
    }
    pixels_.resize(count * 4);
    uint32_t pattern;
    std::memcpy(&pattern, &fill, 4);
    uint8_t *p = pixels_.data();
    for (size_t i = 0; i < count; ++i)
        std::memcpy(p + 4 * i, &pattern, 4);
}

void Canvas::blendRun(uint8_t *p, int count, Rgba c) {
    const uint32_t a = c.a, keep = 255 - a;
    const uint32_t r = c.r * a, g = c.g * a, b = c.b * a;
    for (int i = 0; i < count; ++i, p += 4) {
        p[0] = static_cast<uint8_t>(div255(r + p[0] * keep));
        p[1] = static_cast<uint8_t>(div255(g + p[1] * keep));
        p[2] = static_cast<uint8_t>(div255(b + p[2] * keep));
        p[3] = static_cast<uint8_t>(a + div255(p[3] * keep));
    }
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
    for (int y = r.y0; y < r.y1; ++y, row += stride)
        blendRun(row, r.width(), color);
}

void Canvas::strokeRow(double at, int x0, int x1, double width, Rgba color) {
    if (!(width > 0.0))
        return;
    const auto [pixels, coverage] = strokeOf(width);
    const int y0 = toPixel(at - pixels / 2.0);
    fillRect(x0, y0, x1, y0 + pixels, withCoverage(color, coverage));
}

void Canvas::strokeColumn(double at, int y0, int y1, double width, Rgba color) {
    if (!(width > 0.0))
        return;
    const auto [pixels, coverage] = strokeOf(width);
    const int x0 = toPixel(at - pixels / 2.0);
    fillRect(x0, y0, x0 + pixels, y1, withCoverage(color, coverage));
}

void Canvas::marker(Marker shape, double cx, double cy, double size, Rgba color) {
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return;
    if (!(size >= 1.5)) { // too small for a shape: one pixel
        const int x = toPixel(std::floor(cx)), y = toPixel(std::floor(cy));
        fillRect(x, y, x + 1, y + 1, color);
        return;
    }
    size = std::min(size, 1e5);
    const double r = size / 2.0;
    const double thickness = std::max(1.0, size / 5.0);
    const int top = toPixel(cy - r), bottom = std::max(top + 1, toPixel(cy + r));
    for (int y = std::max(top, clip_.y0); y < std::min(bottom, clip_.y1); ++y) {
        const double dy = y + 0.5 - cy; // from the centre to this row's middle
        double half = 0.0;
        switch (shape) {
        case Marker::Circle:
            half = std::sqrt(std::max(0.0, r * r - dy * dy));
            break;
        case Marker::TriangleUp:
            half = (dy + r) / 2.0;
            break;
        case Marker::TriangleDown:
            half = (r - dy) / 2.0;
            break;
        case Marker::Cross: {
            // two diagonals: one run each, or one run where they meet
            const double t = thickness / 2.0, left = cx - std::fabs(dy), right = cx + std::fabs(dy);
            const int a0 = toPixel(left - t), a1 = toPixel(left + t);
            const int b0 = toPixel(right - t), b1 = toPixel(right + t);
            if (a1 >= b0) {
                fillRow(y, a0, std::max(b1, a0 + 1), color);
            } else {
                fillRow(y, a0, std::max(a1, a0 + 1), color);
                fillRow(y, b0, std::max(b1, b0 + 1), color);
            }
            continue;
        }
        }
        const int x0 = toPixel(cx - half);
        fillRow(y, x0, std::max(x0 + 1, toPixel(cx + half)), color);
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
            uint8_t *o = out.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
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
