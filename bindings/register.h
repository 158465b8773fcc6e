// One registration function per concept, grouped under the file that defines
// it; module.cpp calls them in the order the module's classes and methods are
// registered.
#pragma once

#include "pybind.h"

namespace quintarel {

using PlotterClass = py::class_<Plotter, std::unique_ptr<Plotter>>;

// vectors.cpp
void registerStringVector(py::module_ &m);
void registerDatetimeVector(py::module_ &m);

// plotter_core.cpp
void registerConstruction(PlotterClass &plotter); // __init__, start
void registerFrameGrab(PlotterClass &plotter);
void registerResize(PlotterClass &plotter);

// style.cpp
void registerStyle(PlotterClass &plotter); // background, camera, crosshair, draw line, hover

// axes.cpp
void registerAxisSettings(PlotterClass &plotter);
void registerAxisLimits(PlotterClass &plotter); // pin, y limits, x limits, link

// labels.cpp
void registerLabels(PlotterClass &plotter); // axis labels, title, legend

// layout.cpp
void registerLayout(PlotterClass &plotter); // subplots and linked subplots

// series.cpp
void registerSeries(PlotterClass &plotter); // candlestick, line, bar, scatter

// toy_data.cpp
void registerToyData(py::module_ &m);

} // namespace quintarel
