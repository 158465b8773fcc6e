"""Plain helpers shared by the test files: what the engine received, the
values it reads and the frames it draws, and the stored pictures those frames
are compared with. Fixtures live in conftest.py."""

import ctypes
import hashlib
from pathlib import Path

import numpy as np
import pytest

import mirovanta_journal


def entries(plotter):
    """Every engine call the plotter received, oldest first."""
    return mirovanta_journal.entries(plotter)


def last_call(plotter):
    """The most recent engine call of the plotter, as the engine received it."""
    return mirovanta_journal.entries(plotter)[-1]


def f32(value):
    """The Python float equal to the 32-bit float nearest to value."""
    return float(np.float32(value))


def data_address(array):
    return array.__array_interface__["data"][0]


def engine_values(address, count, dtype):
    """The count values of dtype that the engine reads from address."""
    if count == 0:
        return []
    buffer = (ctypes.c_char * (count * np.dtype(dtype).itemsize)).from_address(address)
    return np.frombuffer(buffer, dtype=dtype).tolist()


def assert_refused_before_engine(plotter, call, error=TypeError, match=None, message=None):
    """call(plotter) raises error (its text searched by match, or equal to
    message) and the plotter's engine received nothing."""
    with pytest.raises(error, match=match) as raised:
        call(plotter)
    if message is not None:
        assert str(raised.value) == message
    # The traceback holds this frame: dropping the exception here frees the
    # plotter now, not at some later collection that tests counting engine
    # lifetimes would see.
    del raised
    assert entries(plotter) == []


def hashed(n, seed):
    """n pseudo-random integers in 0..2**24, the same on every machine and
    numpy version."""
    h = (np.arange(n, dtype=np.uint64) + np.uint64(seed)) * np.uint64(0x9E3779B97F4A7C15)
    h ^= h >> np.uint64(29)
    h *= np.uint64(0xBF58476D1CE4E5B9)
    h ^= h >> np.uint64(32)
    return (h >> np.uint64(40)).astype(np.int64)


def hashed_frame(plotter, *cell):
    """The frame grabbed from a cell (the whole chart without one), its width
    and height, and the SHA-256 hex digest of its bytes."""
    frame, width, height = plotter._grab_frame_buffer(*cell)
    return frame, width, height, hashlib.sha256(frame.tobytes()).hexdigest()


REFERENCES = Path(__file__).parent / "references"


def frame_pixels(frame, width, height):
    """A grabbed frame as an array of rows of RGBA pixels."""
    return np.asarray(frame, dtype=np.uint8).reshape(height, width, 4)


def check_reference(name, frame, width, height, update, out_dir):
    """The frame equals the picture stored as tests/references/<name>.png.

    With update, the picture is written from the frame instead. On a mismatch
    the expected, the actual and a difference image (the actual faded, the
    pixels that differ in red) are written to out_dir and named in the
    failure, so that a person can look at them and, if the new frame is meant,
    rerun with --update-references."""
    # Imported here, not with the helpers: importing pillow fills caches of
    # the interpreter's later on, which the memory-flatness test of a run
    # without pictures would count as growth.
    from PIL import Image

    path = REFERENCES / f"{name}.png"
    actual = frame_pixels(frame, width, height)
    if update:
        path.parent.mkdir(parents=True, exist_ok=True)
        Image.fromarray(actual, "RGBA").save(path, optimize=True)
        return
    if not path.exists():
        pytest.fail(f"no reference picture {path}: run pytest with --update-references to store it")
    with Image.open(path) as stored:
        expected = np.asarray(stored.convert("RGBA"))
    if expected.shape == actual.shape and np.array_equal(expected, actual):
        return
    out_dir.mkdir(parents=True, exist_ok=True)
    stem = name.replace("/", "-")
    written = {"expected": out_dir / f"{stem}-expected.png", "actual": out_dir / f"{stem}-actual.png"}
    Image.fromarray(expected, "RGBA").save(written["expected"])
    Image.fromarray(actual, "RGBA").save(written["actual"])
    if expected.shape != actual.shape:
        what = f"{actual.shape[1]}x{actual.shape[0]} drawn, {expected.shape[1]}x{expected.shape[0]} stored"
    else:
        differs = np.any(expected != actual, axis=2)
        # opaque, so that the differences show whatever the frame's alpha
        difference = np.full(actual.shape, 255, dtype=np.uint8)
        difference[..., :3] = 255 - (255 - actual[..., :3]) // 4
        difference[differs] = (255, 0, 0, 255)
        written["difference"] = out_dir / f"{stem}-difference.png"
        Image.fromarray(difference, "RGBA").save(written["difference"])
        rows, columns = np.nonzero(differs)
        what = (f"{rows.size} of {differs.size} pixels differ, within x {columns.min()}..{columns.max()}"
                f" and y {rows.min()}..{rows.max()}")
    pytest.fail(f"frame differs from {path}: {what}\n" + "\n".join(f"  {k}: {v}" for k, v in written.items()))
