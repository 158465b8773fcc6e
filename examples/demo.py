"""Draws a candlestick chart of toy data, with a volume pane, into a PNG file:
python demo.py [out.png]"""

import sys

import numpy as np
from PIL import Image

import quintarel


def main(path: str) -> None:
    data = quintarel.get_toy_candlestick_data(120, seed=7)
    dates = quintarel.DatetimeVector(data["dates"])

    plotter = quintarel.Plotter(width=1024, height=640)
    plotter.add_linked_subplot(0.25)  # the volume pane takes a quarter of the height
    plotter.candlestick(data["open"], data["high"], data["low"], data["close"], dates=dates)
    plotter.bar(data["volume"], dates=dates, linked_subplot_idx=1, color=[0.45, 0.55, 0.75, 1.0], min_value=0.0)
    plotter.set_title("Toy candlesticks")  # kept by the engine, which draws no text
    plotter.start()

    frame, width, height = plotter._grab_frame_buffer()
    image = Image.fromarray(np.asarray(frame).reshape(height, width, 4), "RGBA")
    image.save(path)
    print(f"wrote {path} ({width}x{height})")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "chart.png")
