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
