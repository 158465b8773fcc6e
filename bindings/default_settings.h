// The keyword defaults of every method, one record of each engine type. The
// module body reads them once, when it registers the methods.
#pragma once

#include "mirovanta.h"

namespace quintarel {

extern const PlotterArgs defaultPlotterArgs;
extern const CameraSettings defaultCameraSettings;
extern const CrosshairSettings defaultCrosshairSettings;
extern const DrawLineSettings defaultDrawLineSettings;
extern const HoverValueSettings defaultHoverValueSettings;
extern const XAxisSettings defaultXAxisSettings;
extern const YAxisSettings defaultYAxisSettings;
extern const AxisLabelSettings defaultAxisLabelSettings;
extern const TitleLabelSettings defaultTitleLabelSettings;
extern const LegendSettings defaultLegendSettings;
extern const CandlestickSettings defaultCandlestickSettings;
extern const LineSettings defaultLineSettings;
extern const BarSettings defaultBarSettings;
extern const ScatterSettings defaultScatterSettings;

} // namespace quintarel
