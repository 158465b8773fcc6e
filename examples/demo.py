"""Draws a chart into a PNG file: python demo.py [out.png]"""

import sys

import numpy as np
from PIL import Image

import quintarel


def main(path: str) -> None:
    plotter = quintarel.Plotter(width=1024, height=640)
    plotter.start()
    frame, width, height = plotter._grab_frame_buffer()
    image = Image.fromarray(np.asarray(frame).reshape(height, width, 4), "RGBA")
    image.save(path)
    print(f"wrote {path} ({width}x{height})")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "chart.png")
