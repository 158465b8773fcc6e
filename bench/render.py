"""Time per frame of quintarel's renderer against matplotlib's Agg backend.

Both draw the same candlesticks into an 800x600 RGBA frame: quintarel through
Plotter.candlestick and _grab_frame_buffer, matplotlib the efficient way, one
LineCollection for the wicks and one PolyCollection for the bodies, then
canvas.draw() and buffer_rgba(). Times are the best of several runs, measured
in this run; the speed-up is matplotlib's time over quintarel's.

    pip install -r bench/requirements.txt && python bench/render.py
"""

import argparse
import timeit

import matplotlib
import numpy as np

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.collections import LineCollection, PolyCollection  # noqa: E402

import quintarel  # noqa: E402
from harness import emit, row  # noqa: E402

WIDTH, HEIGHT = 800, 600
UP = (8 / 255, 153 / 255, 129 / 255, 1.0)
DOWN = (244 / 255, 52 / 255, 68 / 255, 1.0)


def random_candles(n, seed=0):
    rng = np.random.default_rng(seed)
    close = 2000 + np.cumsum(rng.normal(0, 2, n))
    open_ = np.concatenate([[2000], close[:-1]])
    high = np.maximum(open_, close) + np.abs(rng.normal(0, 0.5, n))
    low = np.minimum(open_, close) - np.abs(rng.normal(0, 0.5, n))
    return [a.astype(np.float32) for a in (open_, high, low, close)]


def best_time(fn, seconds):
    """Best time of one call, repeating for about `seconds`."""
    fn()
    once = timeit.timeit(fn, number=1)
    number = max(1, int(seconds / 5 / max(once, 1e-6)))
    return min(timeit.repeat(fn, number=number, repeat=5)) / number


def quintarel_frame(candles):
    plotter = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    plotter.candlestick(*candles)
    frame = None

    def draw():
        nonlocal frame
        frame, _, _ = plotter._grab_frame_buffer()  # the last frame stays alive, as in a loop

    return draw


def matplotlib_frame(candles):
    open_, high, low, close = (a.astype(np.float64) for a in candles)
    n = len(open_)
    x = np.arange(n, dtype=np.float64)
    colours = np.where((close >= open_)[:, None], UP, DOWN)
    fig = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    ax = fig.add_subplot()
    wicks = np.stack([np.stack([x, low], axis=1), np.stack([x, high], axis=1)], axis=1)
    ax.add_collection(LineCollection(wicks, colors=colours, linewidths=1.0))
    half = 0.375
    bodies = np.stack(
        [
            np.stack([x - half, open_], axis=1),
            np.stack([x - half, close], axis=1),
            np.stack([x + half, close], axis=1),
            np.stack([x + half, open_], axis=1),
        ],
        axis=1,
    )
    ax.add_collection(PolyCollection(bodies, facecolors=colours, edgecolors="none"))
    ax.set_xlim(-0.5, n - 0.5)
    pad = 0.05 * (high.max() - low.min())
    ax.set_ylim(low.min() - pad, high.max() + pad)

    def draw():
        fig.canvas.draw()
        fig.canvas.buffer_rgba()

    return draw


def json_rows(seconds):
    rows = []
    empty = best_time(quintarel_frame([np.zeros(0, np.float32)] * 4), seconds)
    for n in (1_000, 10_000, 100_000, 1_000_000):
        candles = random_candles(n)
        ours = best_time(quintarel_frame(candles), seconds)
        if n <= 100_000:
            theirs = best_time(matplotlib_frame(candles), seconds)
            rows.append(row("render candlesticks 800x600", f"{n:,}", [ours], [theirs],
                            "matplotlib Agg, two collections"))
        else:
            rows.append(row("render candlesticks 800x600", f"{n:,}", [ours], [empty],
                            "quintarel's empty frame", "matplotlib not run at this size"))
        plt.close("all")
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=1.0, help="time spent on each measurement")
    parser.add_argument("--json", action="store_true", help="rows for bench/run")
    args = parser.parse_args()
    if args.json:
        emit(json_rows(args.seconds))
        return

    empty = best_time(quintarel_frame([np.zeros(0, np.float32)] * 4), args.seconds)
    print(f"{WIDTH}x{HEIGHT} frame; quintarel's empty frame (background only): {empty * 1e3:.3f} ms\n")
    print(f"{'candles':>10} {'quintarel ms':>13} {'matplotlib ms':>14} {'speed-up':>9} {'ns/candle':>10}")
    for n in (1_000, 10_000, 100_000, 1_000_000):
        candles = random_candles(n)
        ours = best_time(quintarel_frame(candles), args.seconds)
        per_candle = (ours - empty) / n * 1e9  # the cost above the frame's own
        if n <= 100_000:
            theirs = best_time(matplotlib_frame(candles), args.seconds)
            baseline, ratio = f"{theirs * 1e3:14.2f}", f"{theirs / ours:8.0f}x"
        else:  # a million polygons take matplotlib too long to be worth waiting for
            baseline, ratio = f"{'-':>14}", f"{'-':>9}"
        print(f"{n:>10,} {ours * 1e3:13.3f} {baseline} {ratio} {per_candle:10.2f}")
        plt.close("all")
    print("\nns/candle: the time above the empty frame's, per candle")


if __name__ == "__main__":
    main()
