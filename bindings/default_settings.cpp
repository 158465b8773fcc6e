#include "default_settings.h"

namespace quintarel {

namespace {
// Colour components are the float nearest to k/255.
constexpr float c255(int k) {
    return static_cast<float>(k) / 255.0f;
}
const std::vector<float> kTeal{c255(8), c255(153), c255(129), 1.0f};
const std::vector<float> kRed{c255(244), c255(52), c255(68), 1.0f};
} // namespace

// These two own nothing and are constant data.
const PlotterArgs defaultPlotterArgs{800, 600, ColorMode::Light, 0, Font::Arial, 12, true, 50, 25};

const CameraSettings defaultCameraSettings{2.5, 0.012, 0.35, 0.7, 0.002, false, false};

// The rest own vectors, strings or optional colours. Their destructors are
// registered at load in definition order and run in reverse at exit, so the
// order below, reversed, is the order in which they are destroyed at exit:
// the title label's first, the x axis's last. Keep that order.
const XAxisSettings defaultXAxisSettings{6,    12,           8,  true, 1.0f, 0.025f, true, 0.4f,
                                         1.0f, std::nullopt, {}, {},   {}};

const YAxisSettings defaultYAxisSettings{6,    12,   12, false, 1.0f, 0.025f, true,
                                         0.4f, 1.0f, 2,  {},    {},   {}};

const CandlestickSettings defaultCandlestickSettings{
    kTeal, kRed, CandlestickMode::Full, 0.75, 0.5, 1.0, 3.0, false};

const LineSettings defaultLineSettings{{0.5f, 0.5f, 0.5f, 1.0f}, 0.5, 3.0, false};

const BarSettings defaultBarSettings{kTeal, 0.75, std::nullopt};

const ScatterSettings defaultScatterSettings{
    ScatterShape::Cross, {0.12f, 0.46f, 0.7f, 1.0f}, true, 0.025, 10.0};

const CrosshairSettings defaultCrosshairSettings{true, Font::Arial, 10, 1.0, {}, {}, {}};

const HoverValueSettings defaultHoverValueSettings{
    HoverDisplayMode::AlwaysShow, Font::Arial, 10, {}, {}, {}};

const DrawLineSettings defaultDrawLineSettings{0.25f, {}};

const LegendSettings defaultLegendSettings{
    1.0f, 10.0f, 2.0f, 35.0f,       7.5f, 5.0f, 5.0f,
    2.0f, 5.0f,  2.0f, Font::Arial, 15,   {},   {1.0f, 1.0f, 1.0f, 0.0f}};

const AxisLabelSettings defaultAxisLabelSettings{Font::Arial, "bold", 12, {}};

const TitleLabelSettings defaultTitleLabelSettings{Font::Arial, "extrabold", 12, {}};

} // namespace quintarel
