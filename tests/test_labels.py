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
        pytest.param(("Price",), {}, b"Price", {}, id="text-only"),
        pytest.param(("",), {}, b"", {}, id="empty-text"),
        pytest.param(("\u00e9t\u00e9 \u2191",), {}, "\u00e9t\u00e9 \u2191".encode(), {}, id="unicode-text"),
        pytest.param((b"raw\xff",), {}, b"raw\xff", {}, id="bytes-text"),
        pytest.param(
            ("t", "consola", "", 7, [0.1, 0.2, 0.3]),
            {},
            b"t",
            {"font": 1, "weight": b"", "font_size": 7, "color": [f32(0.1), f32(0.2), f32(0.3)]},
            id="positional",
        ),
        pytest.param(
            (),
            {"color": [], "font_size": -(2**31), "weight": "Heavy Italic", "font": "arial", "text": "t"},
            b"t",
            {"weight": b"Heavy Italic", "font_size": -(2**31), "color": []},
            id="keywords-reversed",
        ),
        pytest.param(
            ("t",), {"color": [1, 1, 1, 1, 0.5]}, b"t", {"color": [1.0, 1.0, 1.0, 1.0, 0.5]}, id="five-component-colour"
        ),
        pytest.param(("t",), {"color": None}, b"t", {"color": None}, id="none-colour"),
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
    [
        pytest.param(0.1, f32(0.1), id="0.1"),
        pytest.param(1e39, INF, id="beyond-float"),
        pytest.param(-1e39, -INF, id="below-float"),
        pytest.param(3, 3.0, id="int"),
    ],
)
def test_legend_floats_are_32_bit(plotter, keyword, given, expected):
    plotter.set_legend(quintarel.StringVector(), **{keyword: given})
    assert sent(plotter)["settings"] == {**LEGEND_DEFAULTS, keyword: expected}


@pytest.mark.parametrize(
    ("kwargs", "settings"),
    [
        pytest.param({"font_color": []}, {"font_color": []}, id="empty-font-colour"),
        pytest.param(
            {"font_color": [1, 0, 0, 1, 1]}, {"font_color": [1.0, 0.0, 0.0, 1.0, 1.0]}, id="five-component-font-colour"
        ),
        pytest.param({"box_color": []}, {"box_color": []}, id="empty-box-colour"),
        pytest.param(
            {"box_color": (0.2, 0.4, 0.6)},
            {"box_color": [f32(0.2), f32(0.4), f32(0.6)]},
            id="three-component-box-colour",
        ),
        pytest.param({"font_size": 2**31 - 1}, {"font_size": 2**31 - 1}, id="largest-font-size"),
    ],
)
def test_legend_colours_and_sizes_pass_as_given(plotter, kwargs, settings):
    plotter.set_legend(quintarel.StringVector(["a"]), **kwargs)
    assert sent(plotter)["settings"] == {**LEGEND_DEFAULTS, **settings}


@pytest.mark.parametrize(
    ("labels", "expected"),
    [
        pytest.param([], [], id="empty"),
        pytest.param(["a"], [b"a"], id="one"),
        pytest.param(["", "b", "\u00e9"], [b"", b"b", "\u00e9".encode()], id="three"),
    ],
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


# Rows with the same case name fail for the same reason in different methods.
LABEL_FAILURES = [
    # methods, args, kwargs, error, message, case
    (TEXT_SETTERS, (), {"text": "t", "font": "Arial"}, ValueError, "Invalid font.", "font-capitalised"),
    (["set_legend"], (quintarel.StringVector(),), {"font": "Arial"}, ValueError, "Invalid font.", "font-capitalised"),
    (TEXT_SETTERS, (), {"text": "t", "font": "arial "}, ValueError, "Invalid font.", "font-trailing-blank"),
    (
        ["set_legend"],
        (quintarel.StringVector(),),
        {"font": "consola "},
        ValueError,
        "Invalid font.",
        "font-trailing-blank",
    ),
    (TEXT_SETTERS, (), {"text": "t", "font": "bad", "font_size": "big"}, TypeError, None, "font-size-before-font"),
    (
        ["set_legend"],
        (quintarel.StringVector(),),
        {"font": "bad", "font_size": 1.5},
        TypeError,
        None,
        "font-size-before-font",
    ),
    (TEXT_SETTERS, (), {"text": "t", "font": "bad", "color": "red"}, TypeError, None, "colour-before-font"),
    (TEXT_SETTERS, (), {"text": "t", "font_size": 2**31}, TypeError, None, "font-size-beyond-32-bits"),
    (TEXT_SETTERS, (), {"text": "t", "weight": None}, TypeError, None, "none-weight"),
    (TEXT_SETTERS, (), {"text": None}, TypeError, None, "none-text"),
    (TEXT_SETTERS, (), {}, TypeError, None, "missing-text"),
    (["set_legend"], (["a", "b"],), {}, TypeError, None, "plain-list-labels"),
    (["set_legend"], (None,), {}, TypeError, None, "none-labels"),
    (["set_legend"], ("ab",), {}, TypeError, None, "str-labels"),
    (["set_legend"], (quintarel.DatetimeVector(),), {}, TypeError, None, "datetime-labels"),
    (["set_legend"], (), {}, TypeError, None, "missing-labels"),
    (["set_legend"], (quintarel.StringVector(),), {"box_color": None}, TypeError, None, "none-box-colour"),
    (["set_legend"], (quintarel.StringVector(),), {"linked_subplot_idx": None}, TypeError, None, "none-subplot-index"),
    (["set_legend"], (quintarel.StringVector(),), {"x_box_pad": None}, TypeError, None, "none-float"),
]


@pytest.mark.parametrize(
    ("method", "args", "kwargs", "error", "message"),
    [
        pytest.param(method, args, kwargs, error, message, id=f"{method}-{case}")
        for methods, args, kwargs, error, message, case in LABEL_FAILURES
        for method in methods
    ],
)
def test_label_failures(plotter, method, args, kwargs, error, message):
    assert_refused_before_engine(plotter, lambda p: getattr(p, method)(*args, **kwargs), error, message=message)
