"""Time per frame of quintarel's renderer against its floors.

- candles with a volume pane (a linked pane of bars), 800x600 and 1920x1080,
  against matplotlib's Agg backend drawing the same data the efficient way:
  one LineCollection for the wicks and one PolyCollection for the bodies in
  one axes, one PolyCollection for the volume bars in a second, then
  canvas.draw() and buffer_rgba();
- a million candles in full view against numpy's min and max over the four
  price arrays, the pass over the data that finding the view's y range takes;
- a live update, the last candle changed in place and the frame grabbed again,
  against matplotlib blitting that one candle: restore the background, draw
  the candle's two artists, blit, take the buffer.

Times are the best of several runs, measured in this run. Prints figures only.

    pip install -r requirements-build.txt -r bench/requirements.txt && python bench/render.py
"""

import argparse
import timeit

import matplotlib
import numpy as np

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.collections import LineCollection, PolyCollection  # noqa: E402
from matplotlib.lines import Line2D  # noqa: E402
from matplotlib.patches import Rectangle  # noqa: E402

import quintarel  # noqa: E402
from harness import emit, row  # noqa: E402

SIZES = ((800, 600), (1920, 1080))
COUNTS = (1_000, 10_000, 100_000, 1_000_000)
MATPLOTLIB_LIMIT_S = 30.0  # longer than this for one matplotlib frame and it is not run
VOLUME_PROPORTION = 0.25
UP = (8 / 255, 153 / 255, 129 / 255, 1.0)
DOWN = (244 / 255, 52 / 255, 68 / 255, 1.0)
VOLUME = (0.45, 0.55, 0.75, 1.0)
HALF = 0.375  # half a candle body, in x units


def random_candles(n, seed=0):
    """open, high, low, close and volume, float32."""
    rng = np.random.default_rng(seed)
    close = 2000 + np.cumsum(rng.normal(0, 2, n))
    open_ = np.concatenate([[2000], close[:-1]])
    high = np.maximum(open_, close) + np.abs(rng.normal(0, 0.5, n))
    low = np.minimum(open_, close) - np.abs(rng.normal(0, 0.5, n))
    volume = np.maximum(10, rng.normal(1000, 250, n))
    return [a.astype(np.float32) for a in (open_, high, low, close, volume)]


def best_time(fn, seconds, once=None):
    """Best time of one call, repeating for about `seconds`."""
    if once is None:
        fn()
        once = timeit.timeit(fn, number=1)
    number = max(1, int(seconds / 5 / max(once, 1e-6)))
    return min(timeit.repeat(fn, number=number, repeat=5)) / number


def quintarel_frame(candles, width, height, volume_pane=True):
    plotter = quintarel.Plotter(width=width, height=height)
    if volume_pane:
        plotter.add_linked_subplot(VOLUME_PROPORTION)
    plotter.candlestick(*candles[:4])
    if volume_pane:
        plotter.bar(candles[4], linked_subplot_idx=1, color=list(VOLUME), min_value=0.0)
    frame = None

    def draw():
        nonlocal frame
        frame, _, _ = plotter._grab_frame_buffer()  # the last frame stays alive, as in a loop

    return draw


def add_candles(ax, open_, high, low, close, x):
    colours = np.where((close >= open_)[:, None], UP, DOWN)
    wicks = np.stack([np.stack([x, low], axis=1), np.stack([x, high], axis=1)], axis=1)
    ax.add_collection(LineCollection(wicks, colors=colours, linewidths=1.0))
    ax.add_collection(PolyCollection(boxes(x, open_, close), facecolors=colours, edgecolors="none"))


def boxes(x, bottom, top):
    return np.stack(
        [
            np.stack([x - HALF, bottom], axis=1),
            np.stack([x - HALF, top], axis=1),
            np.stack([x + HALF, top], axis=1),
            np.stack([x + HALF, bottom], axis=1),
        ],
        axis=1,
    )


def set_limits(ax, n, low, high):
    ax.set_xlim(-0.5, n - 0.5)
    pad = 0.05 * (high.max() - low.min())
    ax.set_ylim(low.min() - pad, high.max() + pad)


def matplotlib_figure(width, height, volume_pane):
    fig = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    if not volume_pane:
        return fig, fig.add_subplot(), None
    price, volume = fig.subplots(
        2, 1, sharex=True, gridspec_kw={"height_ratios": [1 - VOLUME_PROPORTION, VOLUME_PROPORTION]})
    return fig, price, volume


def matplotlib_frame(candles):
    """A figure of the candles and their volume bars, and the function drawing a frame of it at a size."""
    open_, high, low, close, volume = (a.astype(np.float64) for a in candles)
    n = len(open_)
    x = np.arange(n, dtype=np.float64)
    fig, price_ax, volume_ax = matplotlib_figure(*SIZES[0], volume_pane=True)
    add_candles(price_ax, open_, high, low, close, x)
    set_limits(price_ax, n, low, high)
    volume_ax.add_collection(PolyCollection(boxes(x, np.zeros(n), volume), facecolors=[VOLUME], edgecolors="none"))
    volume_ax.set_ylim(0, volume.max() * 1.05)

    def at(width, height):
        fig.set_size_inches(width / 100, height / 100)

        def draw():
            fig.canvas.draw()
            fig.canvas.buffer_rgba()

        return draw

    return at


def render_rows(seconds):
    rows = []
    predicted = 0.0  # matplotlib's frame at this count, from the last count's
    for n in COUNTS:
        candles = random_candles(n)
        matplotlib_at = matplotlib_frame(candles) if predicted <= MATPLOTLIB_LIMIT_S else None
        slowest = 0.0
        for width, height in SIZES:
            ours = best_time(quintarel_frame(candles, width, height), seconds)
            floor, note = None, f"matplotlib not run: about {predicted:.0f} s a frame"
            if matplotlib_at:
                draw = matplotlib_at(width, height)
                once = timeit.timeit(draw, number=1)
                # a frame slower than the time given to a measurement is timed once
                floor = once if once > seconds else best_time(draw, seconds, once)
                note = "" if once <= seconds else "matplotlib: one frame"
                slowest = max(slowest, once)
            rows.append(row("render candles + volume pane", f"{n:,} {width}x{height}", [ours],
                            [floor] if floor else None, "matplotlib Agg, three collections", note))
        predicted = slowest * COUNTS[1] / COUNTS[0] if matplotlib_at else float("inf")
        plt.close("all")
    return rows


def full_view_row(seconds, n=1_000_000):
    candles = random_candles(n)
    ours = best_time(quintarel_frame(candles, 800, 600, volume_pane=False), seconds)

    def min_max():
        for a in candles[:4]:
            a.min()
            a.max()

    floor = best_time(min_max, seconds)
    return row("render candles, full view", f"{n:,} 800x600", [ours], [floor],
               "numpy min and max of open, high, low, close", goal="<= 1.0")


class LastCandle:
    """The last candle's close, moved in place between two values within its wick."""

    def __init__(self, candles):
        self.open, self.high, self.low, self.close = candles[:4]
        self.i = len(self.close) - 1
        span = float(self.high[self.i] - self.low[self.i])
        self.closes = [float(self.low[self.i]) + span * f for f in (0.2, 0.8)]
        self.k = 0

    def move(self):
        self.k ^= 1
        self.close[self.i] = self.closes[self.k]
        return float(self.open[self.i]), float(self.close[self.i])


def quintarel_live(candles):
    last = LastCandle(candles)
    plotter = quintarel.Plotter(width=800, height=600)
    plotter.candlestick(*candles[:4])
    frame = None

    def update():
        nonlocal frame
        last.move()
        frame, _, _ = plotter._grab_frame_buffer()

    return update


def matplotlib_live(candles):
    last = LastCandle(candles)
    open_, high, low, close = (a.astype(np.float64) for a in candles[:4])
    n = len(open_)
    fig, ax, _ = matplotlib_figure(800, 600, volume_pane=False)
    add_candles(ax, open_[:-1], high[:-1], low[:-1], close[:-1], np.arange(n - 1, dtype=np.float64))
    set_limits(ax, n, low, high)
    x = n - 1
    wick = ax.add_line(Line2D([x, x], [low[-1], high[-1]], linewidth=1.0, animated=True))
    body = ax.add_patch(Rectangle((x - HALF, 0), 2 * HALF, 0, edgecolor="none", animated=True))
    canvas = fig.canvas
    canvas.draw()
    background = canvas.copy_from_bbox(ax.bbox)

    def update():
        o, c = last.move()
        colour = UP if c >= o else DOWN
        wick.set_color(colour)
        body.set_facecolor(colour)
        body.set_y(min(o, c))
        body.set_height(abs(c - o))
        canvas.restore_region(background)
        ax.draw_artist(wick)
        ax.draw_artist(body)
        canvas.blit(ax.bbox)
        canvas.buffer_rgba()

    return update


def live_row(seconds, n=10_000):
    ours = best_time(quintarel_live(random_candles(n)), seconds)
    theirs = best_time(matplotlib_live(random_candles(n)), seconds)
    plt.close("all")
    return row("live update: last candle changed, frame grabbed", f"{n:,} 800x600", [ours], [theirs],
               "matplotlib Agg blitting the changed candle", goal=">= 0.8", rate=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=1.0, help="time spent on each measurement")
    parser.add_argument("--json", action="store_true", help="rows for bench/run")
    args, _ = parser.parse_known_args()  # bench/run's row selection does not concern this script
    emit(render_rows(args.seconds) + [full_view_row(args.seconds), live_row(args.seconds)])


if __name__ == "__main__":
    main()
