// Subplot layout and linked subplots.
#include "pybind.h"

#include "register.h"

namespace quintarel {

void registerLayout(PlotterClass &plotter) {
    // All four grid keywords are required and converted as the member function's own parameter
    // types.
    plotter.def("add_subplot", &Plotter::addSubplot, py::arg("row"), py::arg("col"),
                py::arg("row_span"), py::arg("col_span"));
    plotter.def("set_active_subplot", &Plotter::setActiveSubplot, py::arg("row"), py::arg("col"));
    plotter.def("resize_linked_subplots", &Plotter::resizeLinkedSubplots, py::arg("y_heights"));
    // The proportion is taken as float and then widened, so 0.1 reaches the engine as
    // 0.100000001490116.
    plotter.def(
        "add_linked_subplot",
        [](Plotter &p, float height_as_proportion) {
            p.addLinkedSubplot(static_cast<double>(height_as_proportion));
        },
        py::arg("height_as_proportion"));
}

} // namespace quintarel
