import datetime as dt
import sys

import numpy as np
import pytest

import mirovanta_journal
from helpers import assert_refused_before_engine
from quintarel import DatetimeVector, Plotter, StringVector

UTC = dt.timezone.utc
PLUS_TWO = dt.timezone(dt.timedelta(hours=2))
MARCH_1 = dt.datetime(2024, 3, 1, tzinfo=UTC)


class TestStringVector:
    @pytest.mark.parametrize(
        ("source", "expected"),
        [
            pytest.param(["open", "close"], ["open", "close"], id="list"),
            pytest.param([], [], id="empty-list"),
            pytest.param(("a", "b"), ["a", "b"], id="tuple"),
            pytest.param((label for label in ["x", "y"]), ["x", "y"], id="generator"),
            pytest.param([b"raw", bytearray(b"bytes")], ["raw", "bytes"], id="bytes-and-bytearray"),
            pytest.param(["\u00e9t\u00e9", "\u65e5\u672c"], ["\u00e9t\u00e9", "\u65e5\u672c"], id="non-ascii"),
        ],
    )
    def test_construction_keeps_items_in_order(self, source, expected):
        assert list(StringVector(source)) == expected

    def test_construction_from_a_string_vector_is_a_copy(self):
        original = StringVector(["a", "b"])
        copy = StringVector(original)
        copy.append("c")
        assert list(original) == ["a", "b"] and list(copy) == ["a", "b", "c"]
        assert mirovanta_journal.vector_address(copy) != mirovanta_journal.vector_address(original)

    @pytest.mark.parametrize(
        ("items", "python_type"),
        [
            pytest.param(["a", 1], "int", id="int"),
            pytest.param(["a", None], "NoneType", id="none"),
            pytest.param(["\ud800"], "str", id="lone-surrogate"),
            pytest.param([1.5], "float", id="float"),
        ],
    )
    def test_an_item_that_is_not_a_string_is_a_runtime_error(self, items, python_type):
        with pytest.raises(RuntimeError, match=f"Unable to cast Python instance of type <class '{python_type}'>"):
            StringVector(items)

    def test_list_methods_refuse_non_strings(self):
        labels = StringVector(["a"])
        with pytest.raises(TypeError):
            labels.append(1)
        with pytest.raises(TypeError):
            labels[0] = None
        assert list(labels) == ["a"]

    def test_bytes_that_are_not_utf8_fail_when_read_back(self):
        labels = StringVector(["fine", b"\xffbad"])
        assert len(labels) == 2 and labels[0] == "fine"
        with pytest.raises(UnicodeDecodeError):
            labels[1]
        with pytest.raises(UnicodeDecodeError):
            list(labels)

    def test_has_its_own_repr(self):
        assert "__repr__" in StringVector.__dict__
        assert repr(StringVector(["a", "b"])) == "StringVector[a, b]"


class TestDatetimeVector:
    @pytest.mark.parametrize(
        ("item", "expected"),
        [
            pytest.param(dt.date(2024, 3, 1), MARCH_1, id="date"),
            pytest.param(
                dt.datetime(2024, 3, 1, 12, 30, 15, 250000),
                dt.datetime(2024, 3, 1, 12, 30, 15, 250000, tzinfo=UTC),
                id="naive-datetime",
            ),
            pytest.param(
                dt.datetime(2024, 3, 1, 12, 30, tzinfo=PLUS_TWO),
                dt.datetime(2024, 3, 1, 12, 30, tzinfo=UTC),
                id="offset-datetime",
            ),
            pytest.param(dt.time(6, 15), dt.datetime(1970, 1, 1, 6, 15, tzinfo=UTC), id="time"),
        ],
    )
    def test_items_read_back_as_aware_utc_datetimes_with_the_same_fields(self, item, expected):
        dates = DatetimeVector([item])
        result = dates[0]
        assert type(result) is dt.datetime and result.tzinfo is UTC
        assert result.replace(tzinfo=None) == expected.replace(tzinfo=None)

    @pytest.mark.parametrize(
        "source",
        [
            pytest.param((d for d in [dt.date(2024, 3, 1), dt.date(2024, 3, 2)]), id="generator"),
            pytest.param((dt.date(2024, 3, 1), dt.date(2024, 3, 2)), id="tuple"),
            pytest.param([dt.date(2024, 3, 1), dt.date(2024, 3, 2)], id="list"),
        ],
    )
    def test_construction_from_any_iterable(self, source):
        assert list(DatetimeVector(source)) == [MARCH_1, MARCH_1 + dt.timedelta(days=1)]

    @pytest.mark.parametrize(
        ("items", "python_type"),
        [
            pytest.param(["2024-03-01"], "str", id="str"),
            pytest.param([dt.date(2024, 3, 1), 1709251200], "int", id="int"),
            pytest.param([None], "NoneType", id="none"),
            pytest.param(StringVector(["2024-03-01"]), "str", id="string-vector"),
            pytest.param([dt.datetime(1, 1, 1)], "datetime.datetime", id="year-1"),
            pytest.param([dt.date(2024, 3, 1), dt.datetime(9999, 12, 31)], "datetime.datetime", id="year-9999"),
        ],
    )
    def test_an_item_that_is_not_a_representable_date_is_a_runtime_error(self, items, python_type):
        with pytest.raises(RuntimeError, match=f"Unable to cast Python instance of type <class '{python_type}'>"):
            DatetimeVector(items)

    @pytest.mark.parametrize(
        "value",
        [
            pytest.param("2024-03-01", id="str"),
            pytest.param(0, id="int"),
            pytest.param(dt.datetime(1, 1, 1), id="year-1"),
            pytest.param(dt.date(9999, 12, 31), id="year-9999"),
        ],
    )
    def test_list_methods_refuse_what_does_not_convert(self, value):
        dates = DatetimeVector([dt.date(2024, 3, 1)])
        with pytest.raises(TypeError):
            dates.append(value)
        with pytest.raises(TypeError):
            dates.insert(0, value)
        with pytest.raises(TypeError):
            dates[0] = value
        assert list(dates) == [MARCH_1]

    def test_elements_compare_by_their_utc_fields(self):
        # the offset is not applied on the way in, so these all name one instant
        dates = DatetimeVector([dt.date(2024, 3, 1), dt.datetime(2024, 3, 1, 12)])
        assert dt.datetime(2024, 3, 1) in dates
        assert dates.count(dt.datetime(2024, 3, 1, tzinfo=PLUS_TWO)) == 1
        assert dt.datetime(2024, 3, 1, 10) not in dates
        dates.remove(dt.datetime(2024, 3, 1, 12, tzinfo=PLUS_TWO))
        assert list(dates) == [MARCH_1]
        with pytest.raises(ValueError):
            dates.remove(dt.datetime(2024, 3, 1, 10, tzinfo=PLUS_TWO))

    def test_methods_that_take_or_give_elements_convert_them(self):
        dates = DatetimeVector()
        dates.append(dt.date(2024, 3, 1))
        dates.extend([dt.time(1), dt.datetime(2000, 1, 1, tzinfo=PLUS_TWO)])
        dates[1] = dt.date(1999, 12, 31)
        popped = dates.pop()
        assert popped == dt.datetime(2000, 1, 1, tzinfo=UTC) and popped.tzinfo is UTC
        assert all(d.tzinfo is UTC for d in dates[:])
        assert list(dates) == [MARCH_1, dt.datetime(1999, 12, 31, tzinfo=UTC)]

    def test_has_no_repr_of_its_own(self):
        assert "__repr__" not in DatetimeVector.__dict__
        assert repr(DatetimeVector()).startswith("<quintarel.DatetimeVector object at 0x")


@pytest.mark.parametrize(
    "vector_class", [pytest.param(StringVector, id="strings"), pytest.param(DatetimeVector, id="dates")]
)
def test_list_constructor_is_listed_among_the_constructors(vector_class):
    with pytest.raises(TypeError, match=r"4\. quintarel\.\w+\(arg0: list\)\n") as raised:
        vector_class(5)
    assert "constructor arguments" in str(raised.value)


# Each list class with a function giving its i-th sample element (as it reads
# back) and a value that does not convert to its element type.
KINDS = [
    pytest.param(StringVector, lambda i: f"label {i}", 5, id="strings"),
    pytest.param(DatetimeVector, lambda i: dt.datetime(2024, 3, 1 + i, tzinfo=UTC), "2024-03-01", id="dates"),
]


def not_initialised(vector_class):
    name = vector_class.__name__
    return f"^the {name} was not initialised: {name}\\.__init__\\(\\) was never called on it$"


def float32s():
    return np.zeros(2, dtype=np.float32)


class TestUninitialised:
    """Objects made with __new__ alone hold no vector: every use is refused."""

    CALLS = [
        pytest.param(lambda bare, ready, x: len(bare), id="len"),
        pytest.param(lambda bare, ready, x: bool(bare), id="bool"),
        pytest.param(lambda bare, ready, x: iter(bare), id="iter"),
        pytest.param(lambda bare, ready, x: bare[0], id="index"),
        pytest.param(lambda bare, ready, x: bare[:], id="slice"),
        pytest.param(lambda bare, ready, x: x in bare, id="contains"),
        pytest.param(lambda bare, ready, x: bare.count(x), id="count"),
        pytest.param(lambda bare, ready, x: bare.remove(x), id="remove"),
        pytest.param(lambda bare, ready, x: bare.append(x), id="append"),
        pytest.param(lambda bare, ready, x: bare.insert(0, x), id="insert"),
        pytest.param(lambda bare, ready, x: bare.extend([x]), id="extend-iterable"),
        pytest.param(lambda bare, ready, x: bare.extend(ready), id="extend-vector"),
        pytest.param(lambda bare, ready, x: bare.pop(), id="pop"),
        pytest.param(lambda bare, ready, x: bare.clear(), id="clear"),
        pytest.param(lambda bare, ready, x: bare.__setitem__(0, x), id="setitem"),
        pytest.param(lambda bare, ready, x: bare.__setitem__(slice(0, 1), ready), id="slice-assign"),
        pytest.param(lambda bare, ready, x: bare.__delitem__(0), id="delitem"),
        pytest.param(lambda bare, ready, x: bare == ready, id="eq"),
        pytest.param(lambda bare, ready, x: ready == bare, id="eq-as-argument"),
        pytest.param(lambda bare, ready, x: ready != bare, id="ne-as-argument"),
        pytest.param(lambda bare, ready, x: ready.extend(bare), id="extend-argument"),
        pytest.param(lambda bare, ready, x: ready.__setitem__(slice(0, 0), bare), id="slice-value"),
        pytest.param(lambda bare, ready, x: type(ready)(bare), id="copy-constructor"),
    ]

    @pytest.mark.parametrize("call", CALLS)
    @pytest.mark.parametrize(("vector_class", "item", "bad"), KINDS)
    def test_every_method_and_argument_is_a_type_error(self, vector_class, item, bad, call):
        bare = vector_class.__new__(vector_class)
        ready = vector_class([item(0)])
        with pytest.raises(TypeError, match=not_initialised(vector_class)):
            call(bare, ready, item(1))
        assert list(ready) == [item(0)]

    @pytest.mark.parametrize(
        ("vector_class", "call"),
        [
            pytest.param(StringVector, lambda p, v: p.line(float32s(), dates=v), id="line-strings"),
            pytest.param(DatetimeVector, lambda p, v: p.line(float32s(), dates=v), id="line-dates"),
            pytest.param(DatetimeVector, lambda p, v: p.bar(float32s(), dates=v), id="bar-dates"),
            pytest.param(
                DatetimeVector,
                lambda p, v: p.candlestick(*[float32s()] * 4, dates=v),
                id="candlestick-dates",
            ),
            pytest.param(StringVector, lambda p, v: p.scatter(v, float32s()), id="scatter-strings"),
            pytest.param(DatetimeVector, lambda p, v: p.scatter(v, float32s()), id="scatter-dates"),
            pytest.param(StringVector, lambda p, v: p.set_legend(v), id="legend"),
        ],
    )
    def test_plotter_arguments_are_refused_before_the_engine(self, plotter, vector_class, call):
        assert_refused_before_engine(
            plotter, lambda p: call(p, vector_class.__new__(vector_class)), match=not_initialised(vector_class)
        )

    @pytest.mark.parametrize(("vector_class", "item", "bad"), KINDS)
    def test_an_iterator_made_with_new_is_refused(self, vector_class, item, bad):
        iterator_class = type(iter(vector_class()))
        with pytest.raises(TypeError, match=not_initialised(iterator_class)):
            next(iterator_class.__new__(iterator_class))

    def test_a_string_vector_repr_is_refused(self):
        with pytest.raises(TypeError, match=not_initialised(StringVector)):
            repr(StringVector.__new__(StringVector))

    @pytest.mark.parametrize(("vector_class", "item", "bad"), KINDS)
    def test_init_called_later_makes_it_usable(self, vector_class, item, bad):
        late = vector_class.__new__(vector_class)
        late.__init__([item(0)])
        late.append(item(1))
        assert list(late) == [item(0), item(1)]


class ClearsOnIndex:
    """An index whose conversion empties the sequence it indexes."""

    def __init__(self, sequence, value):
        self.sequence, self.value = sequence, value

    def __index__(self):
        self.sequence.clear()
        return self.value


def iterate_appending(seq, x):
    seen = []
    for value in seq:
        seen.append(value)
        if len(seq) < 6:
            seq.append(x(len(seq)))
    return seen


def iterate_clearing(seq, x):
    seen = []
    for value in seq:
        seen.append(value)
        seq.clear()
    return seen


def iterate_after_exhaustion(seq, x):
    iterator = iter(seq)
    first = list(iterator)
    seq.append(x(9))
    return first + list(iterator)


def step_by_method_after_exhaustion(seq, x):
    """As above, through __next__ called as a method rather than by next()."""
    iterator, seen = iter(seq), []
    for _ in range(2):
        try:
            while True:
                seen.append(iterator.__next__())
        except StopIteration:
            seq.append(x(9))
    return seen


def extend_from_generator(seq, x, clear, last, append=False):
    """Extends seq from a generator that may clear or append to seq on the way."""

    def generate():
        if clear:
            seq.clear()
        yield x(7)
        if append:
            seq.append(x(8))
        yield last()

    seq.extend(generate())


class Failure(Exception):
    pass


def fail():
    raise Failure


# Each operation runs on a Python list and on a vector holding the same items;
# `same` builds a sequence of the same kind and x(i) gives the i-th element.
SAME_AS_LIST = [
    pytest.param(lambda seq, same, x: seq.extend(seq), id="extend-with-itself"),
    pytest.param(lambda seq, same, x: seq.extend(same(seq)), id="extend-with-a-copy"),
    pytest.param(lambda seq, same, x: seq.__setitem__(slice(None), seq), id="assign-itself-to-a-full-slice"),
    pytest.param(lambda seq, same, x: seq.__setitem__(slice(None, None, -1), seq), id="assign-itself-reversed"),
    pytest.param(lambda seq, same, x: iterate_appending(seq, x), id="append-while-iterating"),
    pytest.param(lambda seq, same, x: iterate_clearing(seq, x), id="clear-while-iterating"),
    pytest.param(lambda seq, same, x: iterate_after_exhaustion(seq, x), id="append-after-iteration-ended"),
    pytest.param(lambda seq, same, x: step_by_method_after_exhaustion(seq, x), id="next-method-after-iteration-ended"),
    pytest.param(lambda seq, same, x: [value in seq for value in [x(1), seq[0], x(5)]], id="contains"),
    pytest.param(lambda seq, same, x: (seq.remove(seq[-1]), seq.count(seq[0])), id="remove-and-count-own-items"),
    pytest.param(lambda seq, same, x: seq.insert(1, seq[-1]), id="insert-own-item"),
    pytest.param(lambda seq, same, x: same(seq[ClearsOnIndex(seq, 0) :]), id="slice-read-clears-the-vector"),
    pytest.param(lambda seq, same, x: same(seq[: ClearsOnIndex(seq, 3)]), id="slice-stop-clears-the-vector"),
    pytest.param(
        lambda seq, same, x: seq.__delitem__(slice(ClearsOnIndex(seq, 0), None, 2)),
        id="slice-delete-clears",
    ),
    pytest.param(
        lambda seq, same, x: seq.__setitem__(slice(ClearsOnIndex(seq, 0), None), same([])),
        id="slice-assign-clears",
    ),
    # A step as large as a slice can carry, or larger than any index (Python
    # clamps it to the largest): the position after the last item lies beyond
    # any index the vector could have.
    pytest.param(lambda seq, same, x: same(seq[1 :: sys.maxsize]), id="slice-read-largest-step"),
    pytest.param(lambda seq, same, x: same(seq[:: 2**100]), id="slice-read-step-beyond-any-index"),
    pytest.param(lambda seq, same, x: same(seq[-1 :: -sys.maxsize]), id="slice-read-largest-negative-step"),
    pytest.param(lambda seq, same, x: same(seq[:: -(2**100)]), id="slice-read-negative-step-beyond-any-index"),
    pytest.param(
        lambda seq, same, x: seq.__setitem__(slice(1, None, sys.maxsize), same([x(9)])),
        id="slice-assign-largest-step",
    ),
    pytest.param(
        lambda seq, same, x: seq.__setitem__(slice(1, None, 2**100), same([x(9)])), id="slice-assign-step-beyond-any-index"
    ),
    pytest.param(
        lambda seq, same, x: seq.__setitem__(slice(None, None, -(2**100)), same([x(9)])),
        id="slice-assign-negative-step-beyond-any-index",
    ),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(1, None, sys.maxsize)), id="slice-delete-largest-step"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(2, None, 2**100)), id="slice-delete-step-beyond-any-index"),
    pytest.param(
        lambda seq, same, x: seq.__delitem__(slice(-2, None, -sys.maxsize - 1)), id="slice-delete-negative-step-beyond-any-index"
    ),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(None, None, 2)), id="slice-delete-every-other"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(1, None, 2)), id="slice-delete-every-other-from-1"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(None, None, -2)), id="slice-delete-every-other-reversed"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(2, 0, -1)), id="slice-delete-run-reversed"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(1, 3)), id="slice-delete-run"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(None)), id="slice-delete-all"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(3, 1)), id="slice-delete-empty"),
    pytest.param(lambda seq, same, x: seq.__delitem__(slice(None, None, 3)), id="slice-delete-first-and-last"),
    pytest.param(lambda seq, same, x: seq[ClearsOnIndex(seq, 1)], id="index-read-clears"),
    pytest.param(lambda seq, same, x: seq.__setitem__(ClearsOnIndex(seq, 1), x(5)), id="index-assign-clears"),
    pytest.param(lambda seq, same, x: seq.__delitem__(ClearsOnIndex(seq, 1)), id="index-delete-clears"),
    pytest.param(lambda seq, same, x: seq.pop(ClearsOnIndex(seq, 1)), id="pop-clears"),
    pytest.param(lambda seq, same, x: extend_from_generator(seq, x, True, lambda: x(9)), id="extend-clearing-generator"),
    pytest.param(lambda seq, same, x: extend_from_generator(seq, x, True, fail), id="extend-clearing-then-raising"),
    pytest.param(lambda seq, same, x: extend_from_generator(seq, x, False, fail), id="extend-raising"),
    pytest.param(
        lambda seq, same, x: extend_from_generator(seq, x, False, lambda: x(9), append=True),
        id="extend-appending-generator",
    ),
]


def outcome(operation, seq, same, x):
    try:
        result = operation(seq, same, x)
    except Exception as error:  # noqa: BLE001 - the type is what is compared
        return list(seq), None, type(error)
    if isinstance(result, (StringVector, DatetimeVector)):
        result = list(result)
    return list(seq), result, None


class TestMutationAndAliasing:
    @pytest.mark.parametrize("operation", SAME_AS_LIST)
    @pytest.mark.parametrize(("vector_class", "item", "bad"), KINDS)
    def test_behaves_as_a_list(self, vector_class, item, bad, operation):
        items = [item(0), item(1), item(2), item(3)]
        expected = outcome(operation, list(items), list, item)
        assert outcome(operation, vector_class(items), vector_class, item) == expected

    # A list has no such failure: (operation, the indices of the items the
    # vector holds after it, the error it raises). A failing item takes back
    # the call's items unless the iteration changed the vector's size.
    @pytest.mark.parametrize(
        ("operation", "after", "error"),
        [
            pytest.param(
                lambda v, x, bad: v.extend([x(5), x(6), bad]),
                [0, 1, 2, 3],
                RuntimeError,
                id="extend-with-an-item-that-fails",
            ),
            pytest.param(
                lambda v, x, bad: extend_from_generator(v, x, True, lambda: bad),
                [7],
                RuntimeError,
                id="extend-clearing-then-failing",
            ),
            pytest.param(
                lambda v, x, bad: extend_from_generator(v, x, False, lambda: bad, append=True),
                [0, 1, 2, 3, 7, 8],
                RuntimeError,
                id="extend-appending-then-failing",
            ),
            pytest.param(
                lambda v, x, bad: v.__setitem__(slice(ClearsOnIndex(v, 0), None), type(v)(v)),
                [],
                RuntimeError,
                id="slice-assign-clears-to-a-longer-value",
            ),
        ],
    )
    @pytest.mark.parametrize(("vector_class", "item", "bad"), KINDS)
    def test_stays_within_the_vector(self, vector_class, item, bad, operation, after, error):
        vector = vector_class([item(0), item(1), item(2), item(3)])
        with pytest.raises(error):
            operation(vector, item, bad)
        assert list(vector) == [item(i) for i in after]


class NotIterable(list):
    """A list whose own iteration fails: only the list constructor can take it."""

    def __iter__(self):
        raise Failure


@pytest.mark.parametrize(("vector_class", "item", "bad"), KINDS)
class TestListConstructor:
    def test_takes_every_item_of_the_list(self, vector_class, item, bad):
        assert list(vector_class(NotIterable([item(0), item(1), item(2)]))) == [item(0), item(1), item(2)]
        assert list(vector_class(NotIterable())) == []

    def test_an_item_that_does_not_convert_creates_nothing(self, vector_class, item, bad):
        target = vector_class.__new__(vector_class)
        with pytest.raises(RuntimeError, match="Unable to cast Python instance of type"):
            target.__init__(NotIterable([item(0), bad]))
        with pytest.raises(TypeError, match=not_initialised(vector_class)):
            len(target)


# Methods replaced by the module's own keep bind_vector's names, overloads and
# order: an override that chained after the original would add overloads here.
@pytest.mark.parametrize(
    ("vector_class", "element"),
    [pytest.param(StringVector, "str", id="strings"), pytest.param(DatetimeVector, "datetime.datetime", id="dates")],
)
def test_replaced_methods_keep_their_signatures(vector_class, element):
    cls = f"quintarel.{vector_class.__name__}"
    index = "typing.SupportsInt | typing.SupportsIndex"
    expected = {
        "extend": [
            f"extend(self: {cls}, L: {cls}) -> None",
            f"extend(self: {cls}, L: collections.abc.Iterable) -> None",
        ],
        "__setitem__": [
            f"__setitem__(self: {cls}, arg0: {index}, arg1: {element}) -> None",
            f"__setitem__(self: {cls}, arg0: slice, arg1: {cls}) -> None",
        ],
        "__getitem__": [
            f"__getitem__(self: {cls}, s: slice) -> {cls}",
            f"__getitem__(self: {cls}, arg0: {index}) -> {element}",
        ],
        "__delitem__": [
            f"__delitem__(self: {cls}, arg0: {index}) -> None",
            f"__delitem__(self: {cls}, arg0: slice) -> None",
        ],
        "__iter__": [f"__iter__(self: {cls}) -> collections.abc.Iterator[{element}]"],
    }
    for name, signatures in expected.items():
        lines = getattr(vector_class, name).__doc__.splitlines()
        found = [line.partition(". ")[2] if line[:1].isdigit() else line for line in lines if name + "(self" in line]
        assert found == signatures, name
    repr_ = ["__repr__"] if vector_class is StringVector else []
    methods = [name for name, value in vector_class.__dict__.items() if callable(value) and "pybind11" not in name]
    assert methods == [
        "__init__", "__eq__", "__ne__", "count", "remove", "__contains__", *repr_, "append", "clear", "extend",
        "insert", "pop", "__setitem__", "__getitem__", "__delitem__", "__iter__", "__bool__", "__len__",
    ]  # fmt: skip
