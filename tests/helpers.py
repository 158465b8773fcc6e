"""Plain helpers shared by the test files: what the engine received, the
values it reads and the frames it draws. Fixtures live in conftest.py."""

import ctypes
import hashlib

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


def hashed_frame(plotter, *cell):
    """The frame grabbed from a cell (the whole chart without one), its width
    and height, and the SHA-256 hex digest of its bytes."""
    frame, width, height = plotter._grab_frame_buffer(*cell)
    return frame, width, height, hashlib.sha256(frame.tobytes()).hexdigest()
