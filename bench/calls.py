"""What one call costs: method overhead, zero copy, conversions, whole frames."""

import numpy as np
from build_floor import load_floor_module
from harness import compare, emit

import quintarel


class FreshPlotter:
    """A plotter replaced every so many calls, so that the ties and series a
    benchmark accumulates stay small."""

    def __init__(self, every=20000):
        self.every, self.calls, self.plotter = every, 0, quintarel.Plotter()

    def __call__(self):
        self.calls += 1
        if self.calls % self.every == 0:
            self.plotter = quintarel.Plotter()
        return self.plotter


def call_overhead(floor):
    rows = []
    y = np.arange(1000, dtype=np.float32)
    fresh = FreshPlotter()
    rows.append(compare("line(y)", 1000, lambda: fresh().line(y), lambda: floor.line(y),
                        "bare pybind11 function, same 7 keywords"))
    rows.append(compare("candlestick(o, h, l, c)", 1000, lambda: fresh().candlestick(y, y, y, y),
                        lambda: floor.candlestick(y, y, y, y), "bare pybind11 function, same 14 keywords"))
    p = quintarel.Plotter()
    rows.append(compare("set_x_axis_settings()", "-", p.set_x_axis_settings, floor.set_x_axis_settings,
                        "bare pybind11 function, same 13 keywords"))
    return rows


def zero_copy():
    rows = []
    small = np.arange(1000, dtype=np.float32)
    large = np.arange(10_000_000, dtype=np.float32)
    fresh = FreshPlotter()
    rows.append(compare("line(y) float32, zero copy", "10,000,000", lambda: fresh().line(large),
                        lambda: fresh().line(small), "line(y) with 1,000 elements"))
    for n in (1000, 10_000_000):
        y64 = np.arange(n, dtype=np.float64)
        rows.append(compare("line(y) float64, converted", f"{n:,}", lambda: fresh().line(y64),
                            lambda: np.asarray(y64, dtype=np.float32),
                            "numpy.asarray(y, dtype=float32)", number=3 if n > 10**6 else None))
    return rows


def background_fill(width, height):
    """Filling a frame with one RGBA word: the least work of drawing an empty chart."""
    return lambda: np.full(width * height, 0xFFFFFFFF, np.uint32)


def whole_frames():
    """start() and the empty frame grab each render a whole frame; the grab also hands a copy to Python."""
    rows = []
    for width, height in ((800, 600), (1920, 1080)):
        p = quintarel.Plotter(width=width, height=height)
        fill = background_fill(width, height)
        rows.append(compare("start() empty chart", f"{width}x{height}", p.start, fill,
                            "numpy.full of a frame of RGBA words"))
        rows.append(compare("_grab_frame_buffer() empty chart", f"{width}x{height}", p._grab_frame_buffer,
                            lambda: np.copy(fill()), "numpy.full then numpy.copy of a frame"))
    return rows


if __name__ == "__main__":
    floor = load_floor_module()
    emit(call_overhead(floor) + zero_copy() + whole_frames())
