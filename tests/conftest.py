import gc
import tracemalloc

import numpy as np
import pytest

import quintarel

# The shared helpers assert too: their failures should show the values compared.
pytest.register_assert_rewrite("helpers")
from helpers import check_reference  # noqa: E402


def pytest_addoption(parser):
    parser.addoption(
        "--update-references",
        action="store_true",
        help="write the frames drawn now as the stored pictures under tests/references/ instead of comparing",
    )


@pytest.fixture
def reference(request, tmp_path):
    """Returns a function that compares a plotter's frame (of a cell, if one
    is given) with the picture stored under a name, or stores it with
    --update-references. A mismatch leaves its pictures in the test's
    temporary folder."""
    update = request.config.getoption("--update-references")

    def check(name, plotter, *cell):
        frame, width, height = plotter._grab_frame_buffer(*cell)
        check_reference(name, frame, width, height, update, tmp_path / "references")

    return check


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
