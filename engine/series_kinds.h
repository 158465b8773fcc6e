// The series kinds, one file each (candles.cpp, lines.cpp, bars.cpp; scatter
// in markers.cpp), as series.cpp dispatches over them: each measures the y
// extent of its data in view, then draws its pixels.
#pragma once

#include <algorithm>

#include "chart.h"

namespace mirovanta {

// Pixel coordinates far outside the pane only need to stay outside it.
inline double clampTo(double v, const Rect &rect, bool vertical) {
    const double lo = (vertical ? rect.y0 : rect.x0) - 4.0;
    const double hi = (vertical ? rect.y1 : rect.x1) + 4.0;
    return v < lo ? lo : (v > hi ? hi : v);
}

// A share of a slot; values that make no width give none, wider than the
// slot gives the slot.
inline double ratioOf(double ratio) {
    return ratio > 0.0 ? std::min(ratio, 1.0) : 0.0;
}

// The default colours of the kinds, the same as the module's defaults: up
// candles and bars, down candles, lines.
const Rgba kUp{8, 153, 129, 255};
const Rgba kDown{244, 52, 68, 255};
const Rgba kLine{128, 128, 128, 255};

void measureLine(const float *values, PreparedSeries &p, const PaneFrame &frame);
void drawLine(const float *values,
              const PreparedSeries &p,
              double width,
              Rgba color,
              const PaneFrame &frame,
              Canvas &canvas);

void measureCandles(const CandlestickSeries &s, PreparedSeries &p, const PaneFrame &frame);
void drawCandles(const CandlestickSeries &s,
                 const PreparedSeries &p,
                 const PaneFrame &frame,
                 Canvas &canvas);

void measureBars(const BarSeries &s, PreparedSeries &p, const PaneFrame &frame);
void drawBars(const BarSeries &s, const PreparedSeries &p, const PaneFrame &frame, Canvas &canvas);

} // namespace mirovanta
