import gc
import tracemalloc

import numpy as np
import pytest

import quintarel

# The shared helpers assert too: their failures should show the values compared.
pytest.register_assert_rewrite("helpers")


@pytest.fixture
def plotter():
    return quintarel.Plotter()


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
