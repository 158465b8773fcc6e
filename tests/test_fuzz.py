"""Every constructor and method, called with awkward arguments drawn at random.

Each call either succeeds or raises one of the exceptions the module is
documented to raise; the process must never die. Under the sanitizer build
(tools/sanitize) this also shows that no call reads or writes outside memory
it owns. QUINTAREL_FUZZ_EXAMPLES sets the number of calls per method.
"""

import datetime as dt

import numpy as np
import pytest
from hypothesis import given
from hypothesis import strategies as st

import quintarel
from fuzz_values import ALLOWED, SIGNATURES, arguments, fuzz_settings, values


def call_and_render(plotter, method, args, kwargs):
    try:
        getattr(plotter, method)(*args, **kwargs)
    except ALLOWED:
        pass
    # Render whatever the plotter now holds: the engine reads every array and
    # vector it was given here.
    try:
        plotter._grab_frame_buffer()
    except ALLOWED:
        pass


@pytest.mark.parametrize("method", [m for m in SIGNATURES if m != "__init__"])
def test_method_survives_awkward_arguments(method):
    keywords = SIGNATURES[method]

    @fuzz_settings()
    @given(arguments(keywords), arguments(keywords))
    def run(first, second):
        plotter = quintarel.Plotter(width=48, height=32)
        plotter.add_linked_subplot(0.3)
        # Two calls, so that a later call and the render see what an earlier
        # one left behind.
        call_and_render(plotter, method, *first)
        call_and_render(plotter, method, *second)

    run()


def test_constructor_survives_awkward_arguments():
    @fuzz_settings()
    @given(arguments(SIGNATURES["__init__"]))
    def run(call):
        args, kwargs = call
        # Keep frames small: the largest legal frame is 8192 x 8192.
        if any(isinstance(v, int) and v > 4096 for v in [*args[:2], kwargs.get("width"), kwargs.get("height")]):
            return
        try:
            plotter = quintarel.Plotter(*args, **kwargs)
        except ALLOWED:
            return
        plotter.line(np.arange(5, dtype=np.float32))
        plotter._grab_frame_buffer()

    run()


@pytest.mark.parametrize("vector_type", ["StringVector", "DatetimeVector"])
def test_vector_constructors_survive_awkward_arguments(vector_type):
    cls = getattr(quintarel, vector_type)

    @fuzz_settings()
    @given(st.lists(values, max_size=4), st.booleans())
    def run(items, as_tuple):
        try:
            vector = cls(tuple(items) if as_tuple else items)
        except ALLOWED:
            return
        try:
            list(vector)
        except UnicodeDecodeError:
            pass  # bytes that are not UTF-8 cannot be read back as str

    run()


def test_vectors_mutated_after_being_passed():
    @fuzz_settings()
    @given(st.lists(st.sampled_from(["append", "clear", "pop", "extend", "delete", "set"]), max_size=6))
    def run(operations):
        plotter = quintarel.Plotter(width=40, height=30)
        y = np.linspace(0, 1, 8, dtype=np.float32)
        dates = quintarel.DatetimeVector([dt.datetime(2024, 1, 1, h) for h in range(6)])
        labels = quintarel.StringVector(list("abcdef"))
        plotter.line(y, dates)
        plotter.bar(y, labels)
        plotter.scatter(dates, y)
        plotter.scatter(labels, y)
        plotter.set_x_limits(dt.datetime(2024, 1, 1, 2), "c")
        for op in operations:
            for vector, item in ((dates, dt.datetime(2025, 1, 1)), (labels, "z")):
                if op == "append":
                    vector.append(item)
                elif op == "clear":
                    vector.clear()
                elif op == "pop" and len(vector):
                    vector.pop()
                elif op == "extend":
                    vector.extend([item] * 50)
                elif op == "delete" and len(vector):
                    del vector[::2]
                elif op == "set" and len(vector):
                    vector[0] = item
            plotter._grab_frame_buffer()

    run()


@pytest.mark.skipif(not hasattr(quintarel, "get_toy_candlestick_data"), reason="toy data not built")
def test_toy_data_survives_awkward_arguments():
    keywords = ["N", "phi", "start_value", "start_date", "time_resolution", "error_std", "high_low_std",
                "volume_mean", "volume_std", "volume_min", "seed"]

    @fuzz_settings()
    @given(arguments(keywords))
    def run(call):
        args, kwargs = call
        # Only a small N: a large one is a legitimate request for gigabytes.
        n = args[0] if args else kwargs.get("N")
        if isinstance(n, int) and not isinstance(n, bool) and n > 1000:
            return
        try:
            quintarel.get_toy_candlestick_data(*args, **kwargs)
        except ALLOWED:
            pass

    run()
