// One registration function per concept; module.cpp calls them in the order
// the module's classes and methods are registered.
#pragma once

#include "pybind.h"

namespace quintarel {

using PlotterClass = py::class_<Plotter, std::unique_ptr<Plotter>>;

void registerStringVector(py::module_ &m);
void registerDatetimeVector(py::module_ &m);
void registerConstruction(PlotterClass &plotter); // __init__, start
void registerStyle(PlotterClass &plotter);        // background, camera, crosshair, draw line, hover
void registerAxisSettings(PlotterClass &plotter);
void registerAxisLimits(PlotterClass &plotter); // pin, y limits, x limits, link
void registerLabels(PlotterClass &plotter);     // axis labels, title, legend
void registerLayout(PlotterClass &plotter);     // subplots and linked subplots
void registerFrameGrab(PlotterClass &plotter);
void registerResize(PlotterClass &plotter);
void registerSeries(PlotterClass &plotter); // candlestick, line, bar, scatter
void registerToyData(py::module_ &m);

} // namespace quintarel
