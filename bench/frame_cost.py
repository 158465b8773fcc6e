"""What a frame costs with other series than candles: a million scatter
markers against a frame of as many candles, both at 800x600."""

import numpy as np
from harness import emit, row
from render import best_time, quintarel_frame, random_candles

import quintarel

N = 1_000_000


def scatter_row(seconds=1.0):
    rng = np.random.default_rng(1)
    x = np.arange(N, dtype=np.int32)
    y = (2000 + np.cumsum(rng.normal(0, 2, N))).astype(np.float32)
    plotter = quintarel.Plotter(width=800, height=600)
    plotter.scatter(x, y)
    ours = best_time(lambda: plotter._grab_frame_buffer(), seconds)
    floor = best_time(quintarel_frame(random_candles(N), 800, 600, volume_pane=False), seconds)
    return row("scatter, default settings", f"{N:,} 800x600", [ours], [floor], "frame of as many candles",
               goal="<= 10")


if __name__ == "__main__":
    emit([scatter_row()])
