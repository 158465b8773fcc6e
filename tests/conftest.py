import ctypes
import gc
import tracemalloc

import numpy as np
import pytest

import mirovanta_journal
import quintarel


@pytest.fixture
def plotter():
    return quintarel.Plotter()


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


@pytest.fixture
def numpy_memory():
    """Returns a function giving the bytes of numpy array data allocated now."""
    tracemalloc.start()
    numpy_only = [tracemalloc.DomainFilter(True, np.lib.tracemalloc_domain)]

    def allocated():
        gc.collect()
        return sum(trace.size for trace in tracemalloc.take_snapshot().filter_traces(numpy_only).traces)

    yield allocated
    tracemalloc.stop()
