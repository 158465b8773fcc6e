/*
 * Builds the quintarel Python module: the two list classes first, then one Plotter class that each
 * register function extends in turn, then the toy-data functions.
 */
#include "pybind.h"

#include "register.h"

PYBIND11_MODULE(quintarel, m) {
    using namespace quintarel;
    registerStringVector(m);
    registerDatetimeVector(m);
    PlotterClass plotter(m, "Plotter");
    registerConstruction(plotter);
    registerStyle(plotter);
    registerAxisSettings(plotter);
    registerAxisLimits(plotter);
    registerLabels(plotter);
    registerLayout(plotter);
    registerFrameGrab(plotter);
    registerResize(plotter);
    registerSeries(plotter);
    registerToyData(m);
}
