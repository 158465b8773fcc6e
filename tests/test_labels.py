"""Axis labels, title and legend."""

import sys

import pytest
from default_records import LEGEND
from helpers import assert_refused_before_engine, entries, f32

import quintarel

INF = float("inf")

# The three text setters: engine call and default weight.
TEXT_SETTERS = {
    "set_y_label": ("setYLabel", b"bold"),
    "set_x_label": ("setXLabel", b"bold"),
    "set_title": ("setTitle", b"extrabold"),
}


@pytest.fixture(params=TEXT_SETTERS)
def setter(request):
    return request.param


def sent(plotter):
    (entry,) = entries(plotter)
    return entry


@pytest.mark.parametrize(
    ("args", "kwargs", "text", "settings"),
    [
        (("Price",), {}, b"Price", {}),
        (("",), {}, b"", {}),
        (("\u00e9t\u00e9 \u2191",), {}, "\u00e9t\u00e9 \u2191".encode(), {}),
        ((b"raw\xff",), {}, b"raw\xff", {}),
        (
            ("t", "consola", "", 7, [0.1, 0.2, 0.3]),
            {},
            b"t",
            {"font": 1, "weight": b"", "font_size": 7, "color": [f32(0.1), f32(0.2), f32(0.3)]},
        ),
        (
            (),
            {"color": [], "font_size": -(2**31), "weight": "Heavy Italic", "font": "arial", "text": "t"},
            b"t",
            {"weight": b"Heavy Italic", "font_size": -(2**31), "color": []},
        ),
        (("t",), {"color": [1, 1, 1, 1, 0.5]}, b"t", {"color": [1.0, 1.0, 1.0, 1.0, 0.5]}),
        (("t",), {"color": None}, b"t", {"color": None}),
    ],
    ids=[
        "text-only",
        "empty-text",
        "unicode-text",
        "bytes-text",
        "positional",
        "keywords-reversed",
        "five-component-colour",
        "none-colour",
    ],
)
def test_text_setter_sends_text_and_record(plotter, setter, args, kwargs, text, settings):
    call, weight = TEXT_SETTERS[setter]
    assert getattr(plotter, setter)(*args, **kwargs) is None
    expected = {"font": 0, "weight": weight, "font_size": 12, "color": None, **settings}
    entry = sent(plotter)
    assert entry["call"] == call
    assert entry["text"] == text
    assert list(entry["settings"].items()) == list(expected.items())


@pytest.mark.parametrize(
    ("kwargs", "error", "message"),
    [
        ({"text": "t", "font": "Arial"}, ValueError, "Invalid font."),
        ({"text": "t", "font": "arial "}, ValueError, "Invalid font."),
        ({"text": "t", "font": "bad", "font_size": "big"}, TypeError, None),
        ({"text": "t", "font": "bad", "color": "red"}, TypeError, None),
        ({"text": "t", "font_size": 2**31}, TypeError, None),
        ({"text": "t", "weight": None}, TypeError, None),
        ({"text": None}, TypeError, None),
        ({}, TypeError, None),
    ],
    ids=[
        "font-capitalised",
        "font-trailing-blank",
        "font-size-before-font",
        "colour-before-font",
        "font-size-beyond-32-bits",
        "none-weight",
        "none-text",
        "missing-text",
    ],
)
def test_text_setter_failures(plotter, setter, kwargs, error, message):
    assert_refused_before_engine(plotter, lambda p: getattr(p, setter)(**kwargs), error, message=message)


LEGEND_DEFAULTS = LEGEND
LEGEND_FLOATS = list(LEGEND_DEFAULTS)[:10]


def test_legend_every_argument_by_position(plotter):
    labels = quintarel.StringVector(["open", "close"])
    floats = [0.1 * (i + 1) for i in range(10)]
    assert plotter.set_legend(labels, 0, *floats, "consola", 9, [0, 0, 0], [0.5, 0.5]) is None
    entry = sent(plotter)
    assert entry["call"] == "setLegend"
    assert entry["label_names"] == [b"open", b"close"]
    assert entry["linked_subplot_idx"] == 0
    assert list(entry["settings"].items()) == [
        *[(name, f32(value)) for name, value in zip(LEGEND_FLOATS, floats)],
        ("font", 1),
        ("font_size", 9),
        ("font_color", [0.0, 0.0, 0.0]),
        ("box_color", [0.5, 0.5]),
    ]


@pytest.mark.parametrize("keyword", LEGEND_FLOATS)
@pytest.mark.parametrize(
    ("given", "expected"),
    [(0.1, f32(0.1)), (1e39, INF), (-1e39, -INF), (3, 3.0)],
    ids=["0.1", "beyond-float", "below-float", "int"],
)
def test_legend_floats_are_32_bit(plotter, keyword, given, expected):
    plotter.set_legend(quintarel.StringVector(), **{keyword: given})
    assert sent(plotter)["settings"] == {**LEGEND_DEFAULTS, keyword: expected}


@pytest.mark.parametrize(
    ("kwargs", "settings"),
    [
        ({"font_color": []}, {"font_color": []}),
        ({"font_color": [1, 0, 0, 1, 1]}, {"font_color": [1.0, 0.0, 0.0, 1.0, 1.0]}),
        ({"box_color": []}, {"box_color": []}),
        ({"box_color": (0.2, 0.4, 0.6)}, {"box_color": [f32(0.2), f32(0.4), f32(0.6)]}),
        ({"font_size": 2**31 - 1}, {"font_size": 2**31 - 1}),
    ],
    ids=[
        "empty-font-colour",
        "five-component-font-colour",
        "empty-box-colour",
        "three-component-box-colour",
        "largest-font-size",
    ],
)
def test_legend_colours_and_sizes_pass_as_given(plotter, kwargs, settings):
    plotter.set_legend(quintarel.StringVector(["a"]), **kwargs)
    assert sent(plotter)["settings"] == {**LEGEND_DEFAULTS, **settings}


@pytest.mark.parametrize(
    ("labels", "expected"),
    [([], []), (["a"], [b"a"]), (["", "b", "\u00e9"], [b"", b"b", "\u00e9".encode()])],
    ids=["empty", "one", "three"],
)
def test_legend_labels_and_default_index(plotter, labels, expected):
    plotter.set_legend(quintarel.StringVector(labels))
    entry = sent(plotter)
    assert entry["label_names"] == expected
    assert entry["linked_subplot_idx"] == -1


def test_legend_subplot_index_reaches_the_engine_unchanged(plotter):
    # The stand-in engine refuses a pane it does not have, after journalling.
    with pytest.raises(IndexError, match="no linked subplot"):
        plotter.set_legend(quintarel.StringVector(), linked_subplot_idx=-7)
    assert sent(plotter)["linked_subplot_idx"] == -7


def test_legend_copies_its_labels_and_ties_nothing(plotter):
    labels = quintarel.StringVector(["a", "b"])
    before = sys.getrefcount(labels)
    plotter.set_legend(labels)
    assert sys.getrefcount(labels) == before
    labels.append("c")
    del labels[0]
    del labels
    plotter._grab_frame_buffer()  # renders from the engine's own copy
    assert entries(plotter)[0]["label_names"] == [b"a", b"b"]


@pytest.mark.parametrize(
    ("args", "kwargs", "error", "message"),
    [
        ((quintarel.StringVector(),), {"font": "Arial"}, ValueError, "Invalid font."),
        ((quintarel.StringVector(),), {"font": "consola "}, ValueError, "Invalid font."),
        ((quintarel.StringVector(),), {"font": "bad", "font_size": 1.5}, TypeError, None),
        ((["a", "b"],), {}, TypeError, None),
        ((None,), {}, TypeError, None),
        (("ab",), {}, TypeError, None),
        ((quintarel.DatetimeVector(),), {}, TypeError, None),
        ((), {}, TypeError, None),
        ((quintarel.StringVector(),), {"box_color": None}, TypeError, None),
        ((quintarel.StringVector(),), {"linked_subplot_idx": None}, TypeError, None),
        ((quintarel.StringVector(),), {"x_box_pad": None}, TypeError, None),
    ],
    ids=[
        "font-capitalised",
        "font-trailing-blank",
        "font-size-before-font",
        "plain-list-labels",
        "none-labels",
        "str-labels",
        "datetime-labels",
        "missing-labels",
        "none-box-colour",
        "none-subplot-index",
        "none-float",
    ],
)
def test_legend_failures(plotter, args, kwargs, error, message):
    assert_refused_before_engine(plotter, lambda p: p.set_legend(*args, **kwargs), error, message=message)
