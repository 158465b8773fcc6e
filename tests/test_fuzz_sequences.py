"""Long sequences of calls on one Plotter, with frames grabbed in between.

The fuzz of single calls (test_fuzz.py) starts every call on a fresh Plotter.
Here one Plotter lives through a whole sequence while what it was handed keeps
changing under it: the vectors it reads as dates and scatter x grow, shrink
and are overwritten, its arrays are written in place, subplots and panes pile
up, limits and settings change, and the frame shrinks to a few pixels or its
plot area to nothing. Every call either succeeds or raises one of the
documented exceptions, and every frame has the size the Plotter was last
given. Under the sanitizer build (tools/sanitize) each render also shows that
the engine reads only memory the Plotter still owns. QUINTAREL_FUZZ_EXAMPLES
sets the number of sequences per frame shape.
"""

import datetime as dt

import numpy as np
import pytest
from hypothesis import strategies as st
from hypothesis.stateful import RuleBasedStateMachine, initialize, rule, run_state_machine_as_test

import quintarel
from fuzz_values import ALLOWED, SIGNATURES, arguments, fuzz_settings, values

LENGTH = 12
NAN, INF = float("nan"), float("inf")

# Values written into arrays and passed where a float is due: the ordinary
# ones keep series in view, the rest are what float-to-pixel arithmetic trips on.
FLOATS = [0.0, -0.0, 0.5, 1.0, 2.5, -1.0, 100.0, 1e-30, -1e-30, 1e-45, 1e6, -1e9, 1e30,
          3.4e38, -3.4e38, 1e300, NAN, INF, -INF]
floats = st.sampled_from(FLOATS)
# Rows, columns and pane indices: mostly ones that exist, so that sequences
# get far, else just out of range or far out.
indices = st.one_of(st.integers(0, 2), st.integers(0, 2), st.integers(-3, 9), st.sampled_from([2**31 - 1, -(2**31)]))
spans = st.one_of(st.just(1), st.integers(1, 3), st.integers(-1, 4), st.just(2**31 - 1))
sizes = st.sampled_from([1, 2, 3, 5, 17, 64, 0, -1, 8193])
times = st.sampled_from([
    dt.datetime(2024, 1, 1),
    dt.datetime(2024, 1, 1, 3),
    dt.datetime(2024, 1, 1, 3, 0, 0, 1),
    dt.datetime(2023, 12, 31),
    dt.datetime(2030, 6, 1),
    dt.datetime(1970, 1, 1),
    dt.datetime(1677, 9, 22),
    dt.datetime(2262, 4, 11),
    dt.datetime(1, 1, 1),
    dt.datetime(9999, 12, 31, 23, 59, 59, 999999),
])
labels = st.sampled_from(["a", "b", "c", "", "é€", "zz"])
# An x limit as each kind of x names it, or nothing.
colours = st.sampled_from([[0.5, 0.5, 0.5], [1, 0, 0, 0.5], [], [NAN] * 4, [2.0, -1.0, 1e30], [INF, 0, 0, 1]])
tick_counts = st.one_of(st.integers(0, 12), st.integers(-2, 2), st.just(2**31 - 1))
x_limits = st.none() | st.integers(-5, LENGTH + 5) | st.sampled_from([2**31 - 1, -(2**31)]) | times | labels
y_limits = st.none() | floats


def attempt(call, *args, **kwargs):
    """Calls and reports whether the call succeeded; a documented refusal is fine."""
    try:
        call(*args, **kwargs)
    except ALLOWED:
        return False
    return True


def mutate(vector, op, item, start, count):
    if op == "append":
        vector.append(item)
    elif op == "clear":
        vector.clear()
    elif op == "extend":
        vector.extend([item] * count)
    elif op == "slice":
        # Refused when the slice and the items differ in length.
        vector[start:start + 5:2] = type(vector)([item] * (count % 4))
    elif op == "delete":
        del vector[start::2]
    elif op == "pop" and len(vector):
        vector.pop()
    elif op == "set" and -len(vector) <= start < len(vector):
        vector[start] = item
    elif op == "extend-itself" and len(vector) < 64:  # it doubles the vector
        vector.extend(vector)
    elif op == "assign-itself":
        vector[::-1 if count % 2 else 1] = vector


class PlotterCalls(RuleBasedStateMachine):
    # (width, height, width_margin_size, height_margin_size, anti_aliasing_samples)
    frame = (48, 32, 4, 4, 1)

    def __init__(self):
        super().__init__()
        width, height, width_margin, height_margin, samples = self.frame
        self.plotter = quintarel.Plotter(width=width, height=height, width_margin_size=width_margin,
                                         height_margin_size=height_margin, anti_aliasing_samples=samples)
        self.size = (width, height)
        ramp = np.linspace(1, 2, LENGTH, dtype=np.float32)
        # Owned by this sequence alone: the shared pool must stay as it is.
        self.arrays = [ramp.copy(), ramp[::-1].copy(), ramp + 1, np.zeros(3, np.float32)]
        self.positions = [np.arange(LENGTH, dtype=np.int32), np.array([-1, 0, 2**31 - 1], np.int32)]
        self.dates = [quintarel.DatetimeVector([dt.datetime(2024, 1, 1, h) for h in range(LENGTH)]),
                      quintarel.DatetimeVector([])]
        self.labels = [quintarel.StringVector(list("abcdefghijkl")), quintarel.StringVector(["a"])]

    def teardown(self):
        # Hypothesis keeps finished machines in reference cycles: the Plotter
        # goes now, not whenever the collector next runs.
        del self.plotter

    # The objects a series can be given; hypothesis draws an index into each
    # list so that later rules mutate the very objects the Plotter holds.
    def array(self, i):
        return self.arrays[i % len(self.arrays)]

    def x_source(self, kind, i):
        if kind == "dates":
            return self.dates[i % len(self.dates)]
        if kind == "labels":
            return self.labels[i % len(self.labels)]
        if kind == "positions":
            return self.positions[i % len(self.positions)]
        return None

    @initialize()
    def first_frame(self):
        self.grab()

    @rule(i=st.integers(0, 3), kind=st.sampled_from(["dates", "labels", None]), j=st.integers(0, 1),
          idx=indices, width=floats, series=st.sampled_from(["line", "bar"]), min_value=st.none() | floats)
    def line_or_bar(self, i, kind, j, idx, width, series, min_value):
        y = self.array(i)
        dates = self.x_source(kind, j)
        if series == "line":
            attempt(self.plotter.line, y, dates, linked_subplot_idx=idx, width=width)
        else:
            attempt(self.plotter.bar, y, dates, linked_subplot_idx=idx, width_ratio=width, min_value=min_value)

    @rule(order=st.permutations(range(4)), kind=st.sampled_from(["dates", "labels", None]), j=st.integers(0, 1),
          idx=indices, mode=st.sampled_from(["full", "body_only", "no_caps", "line_open", "line_close"]),
          candle=floats, cap=floats, linewidth=floats)
    def candlestick(self, order, kind, j, idx, mode, candle, cap, linewidth):
        attempt(self.plotter.candlestick, *(self.arrays[k] for k in order), dates=self.x_source(kind, j),
                linked_subplot_idx=idx, mode=mode, candle_width_ratio=candle, cap_width_ratio=cap,
                line_mode_linewidth=linewidth)

    @rule(kind=st.sampled_from(["dates", "labels", "positions"]), j=st.integers(0, 1), i=st.integers(0, 3),
          idx=indices, shape=st.sampled_from(["circle", "triangle_up", "triangle_down", "cross"]),
          fixed=st.booleans(), fixed_size=floats, free_size=floats)
    def scatter(self, kind, j, i, idx, shape, fixed, fixed_size, free_size):
        attempt(self.plotter.scatter, self.x_source(kind, j), self.array(i), linked_subplot_idx=idx, shape=shape,
                fixed_size=fixed, marker_size_fixed=fixed_size, marker_size_free=free_size)

    @rule(j=st.integers(0, 1),
          op=st.sampled_from(["append", "clear", "extend", "slice", "delete", "pop", "set", "extend-itself",
                              "assign-itself"]),
          time=times, label=labels, start=st.integers(-4, 4), count=st.integers(0, 40))
    def mutate_vector(self, j, op, time, label, start, count):
        for vector, item in ((self.dates[j], time), (self.labels[j], label)):
            # A time point the vectors cannot hold is refused like any bad argument.
            attempt(mutate, vector, op, item, start, count)

    @rule(i=st.integers(0, 3), start=st.integers(0, LENGTH), step=st.integers(1, 4), value=floats,
          position=indices)
    def write_arrays(self, i, start, step, value, position):
        with np.errstate(over="ignore"):  # 1e300 becomes an infinity, as it would in the caller's code
            self.array(i)[start::step] = value
        self.positions[i % 2][start::step] = position

    @rule(row=indices, col=indices, row_span=spans, col_span=spans)
    def add_subplot(self, row, col, row_span, col_span):
        attempt(self.plotter.add_subplot, row, col, row_span, col_span)

    @rule(row=indices, col=indices)
    def set_active_subplot(self, row, col):
        attempt(self.plotter.set_active_subplot, row, col)

    @rule(proportion=floats | st.sampled_from([0.3, 0.999999]))
    def add_linked_subplot(self, proportion):
        attempt(self.plotter.add_linked_subplot, proportion)

    @rule(weights=st.lists(floats, max_size=6))
    def resize_linked_subplots(self, weights):
        attempt(self.plotter.resize_linked_subplots, weights)

    @rule(low=x_limits, high=x_limits)
    def set_x_limits(self, low, high):
        attempt(self.plotter.set_x_limits, low, high)

    @rule(low=y_limits, high=y_limits, idx=indices, pin=st.sampled_from([None, True, False]),
          link=st.sampled_from([None, True, False]))
    def set_y_limits(self, low, high, idx, pin, link):
        attempt(self.plotter.set_y_limits, low, high, idx)
        if pin is not None:
            attempt(self.plotter.pin_y_axis, pin, idx)
        if link is not None:
            attempt(self.plotter.link_y_axes, link)

    @rule(axis=st.sampled_from(["x", "y"]), ticks=st.tuples(tick_counts, tick_counts, tick_counts),
          show=st.booleans(), width=floats, tick_size=floats, colour=colours, background=colours, idx=indices)
    def axis_settings(self, axis, ticks, show, width, tick_size, colour, background, idx):
        attempt(getattr(self.plotter, f"set_{axis}_axis_settings"), *ticks, show_ticks=show, tick_linewidth=width,
                tick_size=tick_size, show_gridline=not show, gridline_width=width, axis_linewidth=width,
                gridline_color=colour, axis_color=colour, linked_subplot_idx=idx)
        attempt(self.plotter.set_background_color, background)

    @rule(width=sizes, height=sizes)
    def resize(self, width, height):
        if attempt(self.plotter.resize, width, height):
            self.size = (width, height)

    @rule(method=st.sampled_from(sorted(set(SIGNATURES) - {"__init__", "resize", "_grab_frame_buffer"})),
          data=st.data())
    def any_method(self, method, data):
        # The same awkward arguments as the single-call fuzz, now meeting a
        # Plotter that has been through the rest of the sequence.
        args, kwargs = data.draw(arguments(SIGNATURES[method]))
        attempt(getattr(self.plotter, method), *args, **kwargs)

    @rule()
    def grab(self):
        frame, width, height = self.plotter._grab_frame_buffer()
        assert (width, height) == self.size
        assert frame.dtype == np.uint8 and frame.shape == (4 * width * height,)

    @rule(row=indices, col=indices)
    def grab_cell(self, row, col):
        try:
            frame, width, height = self.plotter._grab_frame_buffer(row, col)
        except ALLOWED:
            return
        assert 0 <= width <= self.size[0] and 0 <= height <= self.size[1]
        assert frame.dtype == np.uint8 and frame.shape == (4 * width * height,)


FRAMES = [
    pytest.param((48, 32, 4, 4, 1), id="small-frame"),
    pytest.param((1, 1, 0, 0, 1), id="one-pixel-frame"),
    pytest.param((3, 2, 0, 0, 4), id="tiny-anti-aliased-frame"),
    pytest.param((40, 30, 20, 15, 1), id="margins-as-wide-as-frame"),
    pytest.param((16, 12, 100, 100, 2), id="margins-wider-than-frame"),
]


@pytest.mark.parametrize("frame", FRAMES)
def test_plotter_survives_call_sequences(frame):
    machine = type("PlotterCalls", (PlotterCalls,), {"frame": frame})
    run_state_machine_as_test(machine, settings=fuzz_settings(stateful_step_count=40))
