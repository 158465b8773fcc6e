import datetime as dt
import gc
import math
import weakref

import numpy as np
import pytest
from default_records import BAR, CANDLESTICK, LINE, SCATTER
from helpers import assert_refused_before_engine, data_address, engine_values, entries, f32, last_call

import mirovanta_journal
import quintarel
from quintarel import DatetimeVector, StringVector

DEFAULT_RECORDS = {"candlestick": CANDLESTICK, "line": LINE, "bar": BAR, "scatter": SCATTER}

# The array arguments of each method, in parameter order, as the journal names them.
ARRAY_KEYS = {
    "candlestick": ("open", "high", "low", "close"),
    "line": ("y",),
    "bar": ("y",),
    "scatter": ("x", "y"),
}
SERIES_WITH_DATES = ["candlestick", "line", "bar"]
ALL_SERIES = list(ARRAY_KEYS)


def fresh_arrays(method, n=5):
    """Distinct arrays of the element types the engine reads, one per array argument."""
    arrays = [np.arange(n, dtype=np.float32) + i for i in range(len(ARRAY_KEYS[method]))]
    if method == "scatter":
        arrays[0] = np.arange(n, dtype=np.int32)
    return arrays


def draw(plotter, method, arrays, **kwargs):
    getattr(plotter, method)(*arrays, **kwargs)


def dates_ref(vector, alternative):
    return {"alternative": alternative, "address": mirovanta_journal.vector_address(vector), "size": len(vector)}


def engine_array(entry, key):
    dtype = np.int32 if key == "x" else np.float32
    return engine_values(entry[key], entry[f"{key}_count"], dtype)


@pytest.mark.parametrize("method", ALL_SERIES)
def test_required_arguments_send_the_default_record_and_the_callers_buffers(plotter, method):
    arrays = fresh_arrays(method)
    draw(plotter, method, arrays)
    expected = {"call": method, "settings": DEFAULT_RECORDS[method], "linked_subplot_idx": 0}
    for key, array in zip(ARRAY_KEYS[method], arrays):
        expected[key] = data_address(array)
        expected[f"{key}_count"] = 5
    if method == "scatter":
        expected["x_alternative"] = 0
    else:
        expected["dates"] = None
    assert entries(plotter) == [expected]


class TestOverloads:
    @pytest.fixture
    def labels(self):
        return StringVector(["a", "b", "c"])

    @pytest.fixture
    def days(self):
        return DatetimeVector([dt.date(2024, 3, 1), dt.date(2024, 3, 4)])

    @pytest.mark.parametrize("method", SERIES_WITH_DATES)
    @pytest.mark.parametrize("how", ["omitted", "none", "strings", "datetimes", "strings-by-position"])
    def test_dates_choose_the_overload(self, plotter, labels, days, method, how):
        arrays = fresh_arrays(method)
        if how == "omitted":
            draw(plotter, method, arrays)
            expected = None
        elif how == "none":
            draw(plotter, method, arrays, dates=None)
            expected = None
        elif how == "strings":
            draw(plotter, method, arrays, dates=labels)
            expected = dates_ref(labels, 0)
        elif how == "datetimes":
            draw(plotter, method, arrays, dates=days)
            expected = dates_ref(days, 1)
        else:
            draw(plotter, method, [*arrays, labels])
            expected = dates_ref(labels, 0)
        assert last_call(plotter)["dates"] == expected

    @pytest.mark.parametrize("method", SERIES_WITH_DATES)
    @pytest.mark.parametrize(
        "dates",
        [
            pytest.param(["a", "b"], id="list-of-str"),
            pytest.param([dt.datetime(2024, 3, 1)], id="list-of-datetime"),
            pytest.param(("a",), id="tuple"),
            pytest.param("ab", id="str"),
            pytest.param(np.array(["a"]), id="ndarray"),
        ],
    )
    def test_anything_but_the_two_vectors_is_a_type_error(self, plotter, method, dates):
        assert_refused_before_engine(
            plotter,
            lambda p: draw(p, method, fresh_arrays(method), dates=dates),
            match=f"{method}\\(\\): incompatible function arguments",
        )

    def test_a_float64_array_still_takes_the_datetime_overload(self, plotter, days):
        plotter.line(np.arange(3.0), days)
        assert last_call(plotter)["dates"] == dates_ref(days, 1)

    def test_the_engine_holds_the_vector_inside_the_python_object(self, plotter, days):
        y = np.zeros(2, np.float32)
        plotter.line(y, days)
        address = last_call(plotter)["dates"]["address"]
        days.append(dt.date(2024, 3, 5))
        assert mirovanta_journal.vector_address(days) == address
        plotter.line(y, days)
        assert last_call(plotter)["dates"] == {"alternative": 1, "address": address, "size": 3}

    @pytest.mark.parametrize(
        ("make_x", "alternative"),
        [
            pytest.param(lambda: np.arange(3, dtype=np.int32), 0, id="int32-array"),
            pytest.param(lambda: StringVector(["a", "b", "c"]), 1, id="strings"),
            pytest.param(lambda: DatetimeVector([dt.date(2024, 3, d) for d in (1, 2, 3)]), 2, id="datetimes"),
        ],
    )
    def test_scatter_x_chooses_the_engine_overload(self, plotter, make_x, alternative):
        x = make_x()
        y = np.ones(3, np.float32)
        plotter.scatter(x, y)
        entry = last_call(plotter)
        address = data_address(x) if alternative == 0 else mirovanta_journal.vector_address(x)
        assert (entry["x_alternative"], entry["x"], entry["x_count"]) == (alternative, address, 3)
        assert (entry["y"], entry["y_count"]) == (data_address(y), 3)

    @pytest.mark.parametrize(
        "x",
        [
            pytest.param(None, id="none"),
            pytest.param(["a", "b"], id="list-of-str"),
            pytest.param([dt.datetime(2024, 3, 1)], id="list-of-datetime"),
            pytest.param("abc", id="str"),
        ],
    )
    def test_scatter_x_that_fits_no_alternative_is_a_type_error(self, plotter, x):
        assert_refused_before_engine(
            plotter,
            lambda p: p.scatter(x, np.ones(1, np.float32)),
            match="scatter\\(\\): incompatible function arguments",
        )


class TestArrays:
    @pytest.mark.parametrize(
        ("make", "count"),
        [
            pytest.param(lambda: np.arange(4, dtype=np.float32), 4, id="1-d"),
            pytest.param(lambda: np.arange(6, dtype=np.float32).reshape(3, 2), 3, id="c-ordered-2-d"),
            pytest.param(lambda: np.arange(6, dtype=np.float32).reshape(3, 2)[1:], 2, id="row-slice"),
            pytest.param(
                lambda: np.frombuffer(np.arange(4, dtype=np.float32).tobytes(), np.float32), 4, id="read-only"
            ),
            pytest.param(lambda: np.arange(4, dtype=np.float32).view(np.memmap), 4, id="ndarray-subclass"),
        ],
    )
    def test_contiguous_float32_is_not_copied(self, plotter, make, count):
        y = make()
        plotter.line(y)
        assert (last_call(plotter)["y"], last_call(plotter)["y_count"]) == (data_address(y), count)

    def test_contiguous_int32_x_is_not_copied(self, plotter):
        x = np.arange(6, dtype=np.int32).reshape(2, 3)
        plotter.scatter(x, np.ones(2, np.float32))
        assert (last_call(plotter)["x"], last_call(plotter)["x_count"]) == (data_address(x), 2)

    @pytest.mark.parametrize(
        ("y", "values"),
        [
            pytest.param(np.array([0.1, 2.5, -3.0]), [f32(0.1), 2.5, -3.0], id="float64"),
            pytest.param([0.1, 2.5, -3.0], [f32(0.1), 2.5, -3.0], id="list-of-floats"),
            pytest.param([1, 2, 3], [1.0, 2.0, 3.0], id="list-of-ints"),
            pytest.param(np.array([1.5, 2.5], dtype=">f4"), [1.5, 2.5], id="big-endian-float32"),
            pytest.param(np.array([1e40, -1e40]), [math.inf, -math.inf], id="beyond-float32"),
        ],
    )
    def test_other_input_is_converted_to_float32(self, plotter, y, values):
        with np.errstate(over="ignore"):
            plotter.line(y)
        entry = last_call(plotter)
        assert entry["y_count"] == len(values)
        if isinstance(y, np.ndarray):
            assert entry["y"] != data_address(y)
        assert engine_array(entry, "y") == values

    @pytest.mark.parametrize(
        ("x", "values"),
        [
            pytest.param(np.arange(3), [0, 1, 2], id="int64"),
            pytest.param([4, 5, 6], [4, 5, 6], id="list-of-ints"),
            pytest.param(np.array([1.9, -2.5]), [1, -2], id="float64-truncated"),
        ],
    )
    def test_scatter_x_is_converted_to_int32(self, plotter, x, values):
        plotter.scatter(x, np.ones(len(values), np.float32))
        assert engine_array(last_call(plotter), "x") == values

    @pytest.mark.parametrize(
        "make",
        [
            pytest.param(lambda: np.arange(10, dtype=np.float32)[::2], id="strided"),
            pytest.param(lambda: np.arange(5, dtype=np.float32)[::-1], id="reversed"),
            pytest.param(lambda: np.broadcast_to(np.float32(7), (4,)), id="broadcast"),
            pytest.param(lambda: np.asfortranarray(np.arange(6, dtype=np.float32).reshape(3, 2)), id="fortran-2-d"),
            pytest.param(lambda: np.arange(6, dtype=np.float32).reshape(3, 2)[:, 1], id="column"),
            pytest.param(lambda: np.frombuffer(bytearray(4 * 5 + 1), np.float32, count=5, offset=1), id="misaligned"),
        ],
    )
    def test_arrays_that_are_not_one_forward_run_are_copied(self, plotter, make):
        y = make()
        plotter.bar(y)
        entry = last_call(plotter)
        assert entry["y"] != data_address(y)
        assert entry["y"] % 4 == 0
        assert entry["y_count"] == y.shape[0]
        assert engine_array(entry, "y") == np.ascontiguousarray(y).ravel()[: y.shape[0]].tolist()

    def test_reversed_scatter_x_is_copied(self, plotter):
        x = np.arange(4, dtype=np.int32)[::-1]
        plotter.scatter(x, np.ones(4, np.float32))
        assert engine_array(last_call(plotter), "x") == [3, 2, 1, 0]

    @pytest.mark.parametrize(
        ("shape", "count"),
        [
            pytest.param((0,), 0, id="empty"),
            pytest.param((0, 3), 0, id="no-rows"),
            pytest.param((3, 0), 0, id="rows-without-columns"),
        ],
    )
    def test_arrays_without_elements_give_count_zero(self, plotter, shape, count):
        # a (3, 0) array has three rows but no memory behind them for the engine to read
        plotter.line(np.zeros(shape, np.float32))
        assert last_call(plotter)["y_count"] == count

    @pytest.mark.parametrize(
        ("call", "keyword"),
        [
            pytest.param(lambda p, a: p.line(1.5), "y", id="float"),
            pytest.param(lambda p, a: p.line(None), "y", id="none"),
            pytest.param(lambda p, a: p.bar(np.float32(2)), "y", id="numpy-scalar"),
            pytest.param(lambda p, a: p.bar(np.array(3, dtype=np.float32)), "y", id="0-d-array"),
            pytest.param(lambda p, a: p.candlestick(a, a, 2.0, a), "low", id="candlestick-low"),
            pytest.param(lambda p, a: p.scatter(5, a), "x", id="scatter-x"),
            pytest.param(lambda p, a: p.scatter(np.arange(5, dtype=np.int32), 0.5), "y", id="scatter-y"),
        ],
    )
    def test_values_without_a_dimension_are_refused_before_the_engine(self, plotter, call, keyword):
        assert_refused_before_engine(
            plotter,
            lambda p: call(p, np.zeros(5, np.float32)),
            ValueError,
            match=f"^{keyword} must be an array with at least one dimension$",
        )

    def test_differing_lengths_reach_the_engine_unchanged(self, plotter):
        plotter.candlestick(*(np.zeros(n, np.float32) for n in (5, 5, 4, 6)))
        assert [last_call(plotter)[f"{k}_count"] for k in ARRAY_KEYS["candlestick"]] == [5, 5, 4, 6]
        labels = StringVector(["a", "b", "c"])
        plotter.line(np.zeros(7, np.float32), labels)
        assert (last_call(plotter)["y_count"], last_call(plotter)["dates"]["size"]) == (7, 3)
        plotter.scatter(np.zeros(10, np.int32), np.zeros(7, np.float32))
        assert (last_call(plotter)["x_count"], last_call(plotter)["y_count"]) == (10, 7)


def weak_arguments(method):
    """Fresh arguments for a method, with weak references to each of them."""
    arrays = fresh_arrays(method)
    if method == "scatter":
        arrays[0] = StringVector([str(i) for i in range(5)])
        kwargs = {}
    else:
        kwargs = {"dates": DatetimeVector([dt.date(2024, 3, d) for d in range(1, 6)])}
    refs = [weakref.ref(a) for a in [*arrays, *kwargs.values()]]
    return arrays, kwargs, refs


def alive(refs):
    gc.collect()
    return [ref() is not None for ref in refs]


class TestTies:
    @pytest.mark.parametrize("method", ALL_SERIES)
    def test_arguments_outlive_their_names_and_die_with_the_plotter(self, method):
        plotter = quintarel.Plotter()
        arrays, kwargs, refs = weak_arguments(method)
        draw(plotter, method, arrays, **kwargs)
        del arrays, kwargs
        assert all(alive(refs))
        del plotter
        assert not any(alive(refs))

    def test_a_none_dates_ties_nothing_and_breaks_nothing(self):
        plotter = quintarel.Plotter()
        y = np.zeros(3, np.float32)
        ref = weakref.ref(y)
        plotter.line(y, None)
        del y
        assert alive([ref]) == [True]
        del plotter
        assert alive([ref]) == [False]

    @pytest.mark.parametrize(
        ("method", "kwargs", "error", "message"),
        [
            pytest.param("candlestick", {"mode": "FULL"}, ValueError, "Invalid candle stick mode.'", id="bad-mode"),
            pytest.param("scatter", {"shape": "Circle"}, ValueError, "Invalid scatter shape.", id="bad-shape"),
            pytest.param(
                "line", {"linked_subplot_idx": 3}, IndexError, "no linked subplot 3", id="engine-refuses-line"
            ),
            pytest.param(
                "bar", {"linked_subplot_idx": -2}, IndexError, "no linked subplot -2", id="engine-refuses-bar"
            ),
        ],
    )
    def test_ties_stand_after_the_body_fails(self, method, kwargs, error, message):
        plotter = quintarel.Plotter()
        arrays, more, refs = weak_arguments(method)
        with pytest.raises(error, match=message):
            draw(plotter, method, arrays, **more, **kwargs)
        del arrays, more
        assert all(alive(refs))
        del plotter
        assert not any(alive(refs))

    @pytest.mark.parametrize(
        ("method", "kwargs"),
        [
            pytest.param("candlestick", {"linked_subplot_idx": 1.5}, id="float-index"),
            pytest.param("line", {"color": None}, id="none-colour"),
            pytest.param("bar", {"min_value": "low"}, id="str-min-value"),
            pytest.param("scatter", {"shape": "Circle", "fixed_size": "yes"}, id="bad-shape-and-bad-type"),
        ],
    )
    def test_nothing_is_tied_after_a_type_error(self, method, kwargs):
        plotter = quintarel.Plotter()
        arrays, more, refs = weak_arguments(method)
        assert_refused_before_engine(
            plotter, lambda p: draw(p, method, arrays, **more, **kwargs), match="incompatible function arguments"
        )
        del arrays, more
        assert not any(alive(refs))

    @pytest.mark.parametrize(
        ("method", "make"),
        [
            pytest.param("line", lambda n: [0.25] * n, id="list"),
            pytest.param("candlestick", lambda n: np.full(n, 0.25), id="float64"),
            pytest.param("bar", lambda n: np.full(2 * n, 0.25, np.float32)[::2], id="strided"),
            pytest.param("scatter", lambda n: np.full(n, 0.25, np.float32)[::-1], id="reversed"),
        ],
    )
    def test_arrays_made_for_the_call_live_as_long_as_the_plotter(self, numpy_memory, method, make):
        n = 50_000  # large enough that numpy does not keep freed buffers for reuse
        plotter = quintarel.Plotter()
        x = [np.arange(n, dtype=np.int32)] if method == "scatter" else []
        before = numpy_memory()
        draw(plotter, method, [*x, *(make(n) for _ in ARRAY_KEYS[method][len(x) :])])
        entry = last_call(plotter)
        # whatever the caller passed is gone from its names; the engine's copies remain
        assert numpy_memory() >= before + 4 * n * (len(ARRAY_KEYS[method]) - len(x))
        for key in ARRAY_KEYS[method][len(x) :]:
            assert engine_array(entry, key) == [0.25] * n
        del plotter
        assert numpy_memory() == before

    def test_a_refused_call_keeps_no_array_made_for_it(self, numpy_memory):
        plotter = quintarel.Plotter()
        prices = [np.full(50_000, 0.25) for _ in range(4)]
        before = numpy_memory()
        with pytest.raises(ValueError):
            plotter.candlestick(*prices, mode="nope")
        assert numpy_memory() == before


    @pytest.mark.parametrize(
        ("linked_subplot_idx", "refused"),
        [pytest.param(5, True, id="engine-refuses"), pytest.param(0, False, id="engine-accepts")],
    )
    @pytest.mark.parametrize("method", ALL_SERIES)
    def test_arrays_made_for_a_call_are_kept_only_once_the_engine_accepts_it(
        self, numpy_memory, method, linked_subplot_idx, refused
    ):
        n = 50_000  # large enough that numpy does not keep freed buffers for reuse
        plotter = quintarel.Plotter()
        # float64 prices, and int64 x for scatter: every array is converted for the call
        arrays = [np.arange(n) if key == "x" else np.full(n, 0.25) for key in ARRAY_KEYS[method]]
        refs = [weakref.ref(a) for a in arrays]
        before = numpy_memory()
        if refused:
            with pytest.raises(IndexError, match="^no linked subplot 5\\b"):
                draw(plotter, method, arrays, linked_subplot_idx=linked_subplot_idx)
        else:
            draw(plotter, method, arrays, linked_subplot_idx=linked_subplot_idx)
        del arrays
        assert all(alive(refs))
        converted = 0 if refused else 4 * n * len(ARRAY_KEYS[method])
        assert numpy_memory() == before + converted
        del plotter
        assert not any(alive(refs))
        assert numpy_memory() < before

    @pytest.mark.parametrize("method", ALL_SERIES)
    def test_a_refused_call_takes_back_only_its_own_arrays(self, numpy_memory, method):
        n = 50_000  # large enough that numpy does not keep freed buffers for reuse
        plotter = quintarel.Plotter()

        # float64 prices, and int64 x for scatter: every array is converted for the call
        first, second = ([np.arange(n) if key == "x" else np.full(n, value) for key in ARRAY_KEYS[method]]
                         for value in (0.25, 0.5))
        before = numpy_memory()
        draw(plotter, method, first)
        accepted = last_call(plotter)
        with pytest.raises(IndexError, match="^no linked subplot 5\\b"):
            draw(plotter, method, second, linked_subplot_idx=5)
        del first, second
        assert numpy_memory() == before + 4 * n * len(ARRAY_KEYS[method])
        assert engine_array(accepted, ARRAY_KEYS[method][-1]) == [0.25] * n


class TestSettings:
    def test_every_candlestick_keyword_reaches_the_record(self, plotter):
        a = np.zeros(2, np.float32)
        plotter.candlestick(
            a,
            a,
            a,
            a,
            dates=None,
            linked_subplot_idx=0,
            up_color=(1, 0, 0),
            down_color=[0.1, 0.2, 0.3, 0.4, 0.5],
            mode="line_close",
            candle_width_ratio=1,
            cap_width_ratio=0.1,
            line_mode_linewidth=2.5,
            line_mode_miter_limit=0.0,
            line_mode_basic_line=True,
        )
        assert last_call(plotter)["settings"] == {
            "up_color": [1.0, 0.0, 0.0],
            "down_color": [f32(0.1), f32(0.2), f32(0.3), f32(0.4), 0.5],
            "mode": 4,
            "candle_width_ratio": 1.0,
            "cap_width_ratio": 0.1,
            "line_mode_linewidth": 2.5,
            "line_mode_miter_limit": 0.0,
            "line_mode_basic_line": True,
        }

    @pytest.mark.parametrize(
        ("mode", "value"),
        [("full", 0), ("body_only", 1), ("no_caps", 2), ("line_open", 3), ("line_close", 4), (b"no_caps", 2)],
    )
    def test_candlestick_modes(self, plotter, mode, value):
        a = np.zeros(1, np.float32)
        plotter.candlestick(a, a, a, a, mode=mode)
        assert last_call(plotter)["settings"]["mode"] == value

    @pytest.mark.parametrize("mode", ["FULL", "line", "full ", ""])
    def test_unknown_candlestick_modes_never_reach_the_engine(self, plotter, mode):
        a = np.zeros(1, np.float32)
        assert_refused_before_engine(
            plotter, lambda p: p.candlestick(a, a, a, a, mode=mode), ValueError, match="^Invalid candle stick mode\\.'$"
        )

    def test_every_line_keyword_by_position(self, plotter):
        plotter.line(np.zeros(1, np.float32), None, 0, [], 0.1, 7, True)
        assert last_call(plotter)["settings"] == {"color": [], "width": 0.1, "miter_limit": 7.0, "basic_line": True}

    @pytest.mark.parametrize(
        ("min_value", "engine_value"),
        [
            pytest.param(0.1, f32(0.1), id="narrowed"),
            pytest.param(1e40, math.inf, id="beyond-float32"),
            pytest.param(0, 0.0, id="int-zero"),
            pytest.param(-3, -3.0, id="negative-int"),
            pytest.param(None, None, id="none"),
        ],
    )
    def test_bar_min_value_is_a_32_bit_float(self, plotter, min_value, engine_value):
        plotter.bar(np.zeros(1, np.float32), min_value=min_value, width_ratio=0.1, color=[0, 1, 0])
        assert last_call(plotter)["settings"] == {
            "color": [0.0, 1.0, 0.0],
            "width_ratio": 0.1,
            "min_value": engine_value,
        }

    @pytest.mark.parametrize(
        ("shape", "value"), [("circle", 0), ("triangle_up", 1), ("triangle_down", 2), ("cross", 3)]
    )
    def test_scatter_shapes(self, plotter, shape, value):
        plotter.scatter(
            np.zeros(1, np.int32),
            np.zeros(1, np.float32),
            0,
            shape,
            [1, 1, 1],
            False,
            0.1,
            2,
        )
        assert last_call(plotter)["settings"] == {
            "shape": value,
            "color": [1.0, 1.0, 1.0],
            "fixed_size": False,
            "marker_size_fixed": 0.1,
            "marker_size_free": 2.0,
        }

    @pytest.mark.parametrize("shape", ["Circle", "cross ", "triangle", ""])
    def test_unknown_scatter_shapes_never_reach_the_engine(self, plotter, shape):
        assert_refused_before_engine(
            plotter,
            lambda p: p.scatter(np.zeros(1, np.int32), [1.0], shape=shape),
            ValueError,
            match="^Invalid scatter shape\\.$",
        )

    @pytest.mark.parametrize("method", ALL_SERIES)
    def test_a_float_subplot_index_is_a_type_error(self, plotter, method):
        assert_refused_before_engine(plotter, lambda p: draw(p, method, fresh_arrays(method), linked_subplot_idx=0.0))
