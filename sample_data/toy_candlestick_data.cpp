// Reproducible random candlestick series for demos and tests.
#include "pybind.h"

#include "register.h"

namespace quintarel {

void registerToyData(py::module_ &m) { (void)m; }

} // namespace quintarel
