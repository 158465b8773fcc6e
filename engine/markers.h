// Scatter series: where their markers fall, which y values they show, and
// their pixels. Everything about markers lives here and in markers.cpp.
//
// A series' markers all share one shape, size and colour, so they are drawn
// the way large point clouds are drawn elsewhere:
//   1. sprite: the pixels of one marker, as runs along rows, worked out once;
//   2. bin: each marker's centre goes to the pixel it lies in, as a bit (an
//      opaque colour: a pixel is painted or not) or a count (a translucent
//      colour: each marker blends once more), in a grid of the centres that
//      can reach the pane;
//   3. spread: every pixel the sprite covers around an occupied centre gets
//      the bit, or the sum of the counts;
//   4. paint: each covered pixel is written once, or blended as many times as
//      its count says.
// So every marker of a series has the same pixels, moved to its centre's
// pixel, and a frame costs about its pixels and one look at each marker,
// however the markers lie and however many share a pixel.
#pragma once

#include "chart.h"

namespace mirovanta {

// The x extent of a scatter series and its x matched against the labels or
// dates of its pane.
void locateScatter(const ScatterSeries &s, const XKeys &keys, PreparedSeries &p);
// The y extent of the markers shown in the frame's x view.
void measureScatter(const ScatterSeries &s, PreparedSeries &p, const PaneFrame &frame);
void drawScatter(const ScatterSeries &s,
                 const PreparedSeries &p,
                 const PaneFrame &frame,
                 Canvas &canvas);

} // namespace mirovanta
