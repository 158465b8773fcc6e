"""Memory stays flat over many calls, and threads can share the module."""

import datetime as dt
import gc
import os
import threading
import tracemalloc
from collections import Counter

import numpy as np
import pytest

import mirovanta_journal
import quintarel

DATES = [dt.datetime(2024, 1, 1) + dt.timedelta(minutes=i) for i in range(40)]


def every_method(plotter, dates, labels):
    """One call of every Plotter method, with converted and zero-copy arrays."""
    # Large enough that leaking one array or list per round stands out from
    # the interpreter's and numpy's own caches.
    y = np.linspace(1, 2, 4000, dtype=np.float32)
    plotter.set_background_color([0.1, 0.1, 0.1, 1.0])
    plotter.set_camera_settings()
    plotter.set_crosshair_settings(line_color=[1, 0, 0])
    plotter.set_draw_line_settings()
    plotter.set_hover_value_settings()
    plotter.set_x_axis_settings(gridline_color=[0.5, 0.5, 0.5, 1])
    plotter.set_y_axis_settings()
    plotter.pin_y_axis(False)
    plotter.set_y_limits(0.0, 3.0)
    plotter.set_x_limits(DATES[1], DATES[-2])
    plotter.link_y_axes(False)
    plotter.set_y_label("price")
    plotter.set_x_label("time")
    plotter.set_title("title")
    plotter.set_legend(labels)
    plotter.add_linked_subplot(0.3)
    plotter.resize_linked_subplots([0.7, 0.3])
    plotter.candlestick(y, y + 0.5, y - 0.5, y[::-1], dates=dates)
    plotter.line(y.astype(np.float64), dates=dates)
    plotter.bar(list(y), labels, linked_subplot_idx=1)
    plotter.scatter(np.arange(10), y[:10])
    plotter.scatter(dates, y)
    plotter.resize(120, 90)
    plotter.start()
    plotter._grab_frame_buffer()
    with pytest.raises(ValueError):
        plotter.candlestick(y, y, y, y, mode="FULL")
    with pytest.raises(TypeError):
        plotter.line(y, dates=list(DATES))


def workload(rounds):
    labels = quintarel.StringVector(["up", "down"])
    for _ in range(rounds):
        dates = quintarel.DatetimeVector(DATES)
        every_method(quintarel.Plotter(width=200, height=100), dates, labels)
        quintarel.StringVector([str(i) for i in range(20)])
        with pytest.raises(RuntimeError):
            quintarel.DatetimeVector([DATES[0], "not a date"])
        if hasattr(quintarel, "get_toy_candlestick_data"):
            quintarel.get_toy_candlestick_data(50, seed=1)


def live_objects():
    gc.collect()
    return Counter(type(o).__name__ for o in gc.get_objects())


# AddressSanitizer keeps freed memory in its quarantine (256 MB) before it
# reuses it, and returns it to the system on a timer: there the process's size
# says nothing about leaks, which the counts of objects and traced memory show.
UNDER_ASAN = "libasan" in os.environ.get("LD_PRELOAD", "")


def rss_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096


def test_repeated_calls_leave_memory_flat():
    # Warm-up: caches, free lists and the interpreter's own tables reach their
    # steady size, also those that tracemalloc only sees once it runs.
    workload(300)
    tracemalloc.start()
    try:
        workload(150)
        objects_before = live_objects()
        constructed, destroyed = mirovanta_journal.counts()
        traced_before = tracemalloc.get_traced_memory()[0]
        rss_before = rss_bytes()
        workload(300)
        gc.collect()
        traced_growth = tracemalloc.get_traced_memory()[0] - traced_before
    finally:
        tracemalloc.stop()
    objects_after = live_objects()
    growth = {k: n - objects_before[k] for k, n in objects_after.items() if n > objects_before[k]}

    created, freed = mirovanta_journal.counts()
    assert created - constructed == freed - destroyed == 300
    # A leaked array or list would be at least 16 kB a round; what remains is
    # the slow drift of the interpreter's and numpy's caches.
    assert traced_growth < 300 * 1000, traced_growth
    assert sum(growth.values()) < 50, growth
    # Each round renders a 200x100 frame: leaking it, or the engine's state,
    # over 300 rounds would be tens of megabytes.
    if not UNDER_ASAN:
        assert rss_bytes() - rss_before < 8 * 1024 * 1024


def test_two_threads_share_a_datetime_vector():
    shared = quintarel.DatetimeVector(DATES[:5])
    errors = []
    start = threading.Barrier(2)

    def drive(offset):
        try:
            plotter = quintarel.Plotter(width=64, height=48)
            y = np.arange(200, dtype=np.float32)
            start.wait()
            for i in range(200):
                shared.append(DATES[(i + offset) % len(DATES)])
                plotter.line(y[: len(shared)], dates=shared)
                plotter.scatter(shared, y[: len(shared)])
                if i % 20 == 0:
                    plotter._grab_frame_buffer()
                    shared[0] = DATES[offset]
        except Exception as error:  # noqa: BLE001 - reported by the main thread
            errors.append(error)

    threads = [threading.Thread(target=drive, args=(k,)) for k in (0, 7)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert len(shared) == 5 + 2 * 200
