import gc
import weakref

import numpy as np
import pytest
from helpers import assert_refused_before_engine, entries, last_call

import mirovanta_journal
import quintarel

DEFAULT_ARGS = {
    "width": 800,
    "height": 600,
    "color_mode": 0,
    "anti_aliasing_samples": 0,
    "axis_tick_label_font": 0,
    "axis_tick_label_font_size": 12,
    "axis_right": True,
    "width_margin_size": 50,
    "height_margin_size": 25,
}


def constructed_args():
    return mirovanta_journal.last_construction()["args"]


def test_default_construction_sends_default_args():
    quintarel.Plotter()
    assert constructed_args() == DEFAULT_ARGS


def test_positional_width_and_height():
    quintarel.Plotter(1024, 768)
    assert constructed_args() == {**DEFAULT_ARGS, "width": 1024, "height": 768}


def test_every_keyword_reaches_the_record():
    quintarel.Plotter(
        width=300,
        height=200,
        color_mode="dark",
        anti_aliasing_samples=4,
        axis_tick_label_font="consola",
        axis_tick_label_font_size=9,
        axis_right=False,
        width_margin_size=7,
        height_margin_size=3,
    )
    assert constructed_args() == {
        "width": 300,
        "height": 200,
        "color_mode": 1,
        "anti_aliasing_samples": 4,
        "axis_tick_label_font": 1,
        "axis_tick_label_font_size": 9,
        "axis_right": False,
        "width_margin_size": 7,
        "height_margin_size": 3,
    }


@pytest.mark.parametrize(
    ("name", "expected"),
    [
        pytest.param("light", 0, id="light"),
        pytest.param("", 1, id="empty"),
        pytest.param("Light", 1, id="capitalised"),
        pytest.param("dark", 1, id="other-word"),
        pytest.param(b"light", 0, id="bytes"),
    ],
)
def test_colour_mode_is_lenient(name, expected):
    quintarel.Plotter(color_mode=name)
    assert constructed_args()["color_mode"] == expected


@pytest.mark.parametrize(
    ("name", "expected"),
    [
        pytest.param("arial", 0, id="arial"),
        pytest.param("consola", 1, id="consola"),
        pytest.param("Arial", 1, id="capitalised"),
        pytest.param("", 1, id="empty"),
        pytest.param("comic sans", 1, id="unknown"),
    ],
)
def test_tick_label_font_is_lenient(name, expected):
    quintarel.Plotter(axis_tick_label_font=name)
    assert constructed_args()["axis_tick_label_font"] == expected


@pytest.mark.parametrize(
    "kwargs",
    [
        pytest.param({"width": 800.0}, id="float-width"),
        pytest.param({"width": "800"}, id="str-width"),
        pytest.param({"height": 2**31}, id="height-beyond-32-bits"),
        pytest.param({"color_mode": 1}, id="int-colour-mode"),
        pytest.param({"axis_tick_label_font": None}, id="none-font"),
        pytest.param({"margin": 3}, id="unknown-keyword"),
    ],
)
def test_constructor_type_errors_create_nothing(kwargs):
    before = mirovanta_journal.counts()
    with pytest.raises(TypeError, match="__init__"):
        quintarel.Plotter(**kwargs)
    assert mirovanta_journal.counts() == before


@pytest.mark.parametrize(
    "kwargs",
    [
        pytest.param({"width": 0}, id="zero-width"),
        pytest.param({"height": -1}, id="negative-height"),
        pytest.param({"width": 8193}, id="too-wide"),
    ],
)
def test_engine_refuses_frame_sizes_it_cannot_render(kwargs):
    constructed, destroyed = mirovanta_journal.counts()
    with pytest.raises(ValueError, match="between 1 and 8192"):
        quintarel.Plotter(**kwargs)
    assert mirovanta_journal.counts() == (constructed, destroyed)


def test_destructor_runs_exactly_once():
    constructed, destroyed = mirovanta_journal.counts()
    p = quintarel.Plotter()
    assert mirovanta_journal.counts() == (constructed + 1, destroyed)
    ref = weakref.ref(p)
    del p
    gc.collect()
    assert ref() is None
    assert mirovanta_journal.counts() == (constructed + 1, destroyed + 1)


def test_second_init_call_creates_nothing(plotter):
    before = mirovanta_journal.counts()
    plotter.__init__()
    assert mirovanta_journal.counts() == before


def test_subclass_constructs_and_destroys_one_engine():
    class Chart(quintarel.Plotter):
        pass

    constructed, destroyed = mirovanta_journal.counts()
    chart = Chart(width=10, height=10)
    chart.start()
    del chart
    gc.collect()
    assert mirovanta_journal.counts() == (constructed + 1, destroyed + 1)


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda p: p.start(), id="start"),
        pytest.param(lambda p: p._grab_frame_buffer(), id="grab"),
        pytest.param(lambda p: p.line(np.zeros(3, np.float32)), id="line"),
        pytest.param(lambda p: p.set_background_color([1, 0, 0]), id="background"),
        pytest.param(lambda p: p.resize(10, 10), id="resize"),
    ],
)
def test_uninitialised_plotter_is_refused(call):
    uninitialised = quintarel.Plotter.__new__(quintarel.Plotter)
    with pytest.raises(TypeError, match="was not initialised"):
        call(uninitialised)


def test_start_reaches_the_engine_every_time(plotter):
    plotter.start()
    plotter.start()
    assert [e["call"] for e in entries(plotter)] == ["start", "start"]


class TestFrameGrab:
    @pytest.mark.parametrize(
        ("args", "kwargs", "row", "col"),
        [
            pytest.param((), {}, None, None, id="none"),
            pytest.param((0,), {}, 0, None, id="row-only"),
            pytest.param((), {"col": 1}, None, 1, id="col-keyword"),
            pytest.param((-2, -3), {}, -2, -3, id="negative"),
        ],
    )
    def test_row_and_col_pass_unchanged(self, plotter, args, kwargs, row, col):
        try:
            plotter._grab_frame_buffer(*args, **kwargs)
        except (ValueError, IndexError):
            pass  # the engine refuses cells it does not have, after journalling them
        assert last_call(plotter) == {"call": "_grabFrameBuffer", "row": row, "col": col}

    def test_frame_is_a_flat_uint8_copy_with_the_frame_size(self):
        p = quintarel.Plotter(width=3, height=1)
        frame, width, height = p._grab_frame_buffer()
        assert (width, height) == (3, 1)
        assert frame.dtype == np.uint8
        assert frame.shape == (12,)
        assert frame.flags.c_contiguous and frame.flags.owndata
        assert frame.tolist() == [255] * 12

    def test_dark_colour_mode_background(self):
        frame, _, _ = quintarel.Plotter(width=2, height=2, color_mode="dark")._grab_frame_buffer()
        rgba = frame.reshape(-1, 4)
        assert (rgba == rgba[0]).all()
        assert rgba[0, 0] < 128 and rgba[0, 3] == 255

    def test_two_grabs_are_distinct_and_outlive_the_plotter(self):
        p = quintarel.Plotter(width=4, height=4)
        first, _, _ = p._grab_frame_buffer()
        second, _, _ = p._grab_frame_buffer()
        assert not np.shares_memory(first, second)
        first[:] = 7
        assert (second == 255).all()
        del p
        gc.collect()
        assert (second == 255).all() and (first == 7).all()

    @pytest.mark.parametrize(
        "value", [pytest.param(1.0, id="float"), pytest.param("0", id="str"), pytest.param([0], id="list")]
    )
    def test_row_of_wrong_type_is_a_type_error(self, plotter, value):
        assert_refused_before_engine(plotter, lambda p: p._grab_frame_buffer(row=value))


# pybind11's translation of engine exceptions, one row per standard exception.
@pytest.mark.parametrize(
    ("kind", "python_type", "message"),
    [
        ("invalid_argument", ValueError, "engine says no"),
        ("domain_error", ValueError, "engine says no"),
        ("length_error", ValueError, "engine says no"),
        ("range_error", ValueError, "engine says no"),
        ("out_of_range", IndexError, "engine says no"),
        ("overflow_error", OverflowError, "engine says no"),
        ("bad_alloc", MemoryError, "std::bad_alloc"),
        ("runtime_error", RuntimeError, "engine says no"),
        ("unknown", RuntimeError, "Caught an unknown exception!"),
    ],
    ids=lambda v: v if isinstance(v, str) and " " not in v and "!" not in v else None,
)
@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda p: p.start(), id="start"),
        pytest.param(lambda p: p._grab_frame_buffer(), id="grab"),
        pytest.param(lambda p: p.line(np.zeros(2, np.float32)), id="line"),
    ],
)
def test_engine_exceptions_are_translated(plotter, call, kind, python_type, message):
    mirovanta_journal.arm_failure(kind, "engine says no")
    with pytest.raises(python_type) as raised:
        call(plotter)
    assert str(raised.value) == message


def test_constructor_exception_creates_no_object():
    constructed, destroyed = mirovanta_journal.counts()
    mirovanta_journal.arm_failure("runtime_error", "no engine today")
    with pytest.raises(RuntimeError, match="no engine today"):
        quintarel.Plotter()
    assert mirovanta_journal.counts() == (constructed, destroyed)
