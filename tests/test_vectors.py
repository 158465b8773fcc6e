import datetime as dt

import pytest

import mirovanta_journal
from quintarel import DatetimeVector, StringVector

UTC = dt.timezone.utc
PLUS_TWO = dt.timezone(dt.timedelta(hours=2))
MARCH_1 = dt.datetime(2024, 3, 1, tzinfo=UTC)


class TestStringVector:
    @pytest.mark.parametrize(
        ("source", "expected"),
        [
            (["open", "close"], ["open", "close"]),
            ([], []),
            (("a", "b"), ["a", "b"]),
            ((label for label in ["x", "y"]), ["x", "y"]),
            ([b"raw", bytearray(b"bytes")], ["raw", "bytes"]),
            (["\u00e9t\u00e9", "\u65e5\u672c"], ["\u00e9t\u00e9", "\u65e5\u672c"]),
        ],
        ids=["list", "empty-list", "tuple", "generator", "bytes-and-bytearray", "non-ascii"],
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
        [(["a", 1], "int"), (["a", None], "NoneType"), (["\ud800"], "str"), ([1.5], "float")],
        ids=["int", "none", "lone-surrogate", "float"],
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
            (dt.date(2024, 3, 1), MARCH_1),
            (dt.datetime(2024, 3, 1, 12, 30, 15, 250000), dt.datetime(2024, 3, 1, 12, 30, 15, 250000, tzinfo=UTC)),
            (dt.datetime(2024, 3, 1, 12, 30, tzinfo=PLUS_TWO), dt.datetime(2024, 3, 1, 12, 30, tzinfo=UTC)),
            (dt.time(6, 15), dt.datetime(1970, 1, 1, 6, 15, tzinfo=UTC)),
        ],
        ids=["date", "naive-datetime", "offset-datetime", "time"],
    )
    def test_items_read_back_as_aware_utc_datetimes_with_the_same_fields(self, item, expected):
        dates = DatetimeVector([item])
        result = dates[0]
        assert type(result) is dt.datetime and result.tzinfo is UTC
        assert result.replace(tzinfo=None) == expected.replace(tzinfo=None)

    @pytest.mark.parametrize(
        "source",
        [
            (d for d in [dt.date(2024, 3, 1), dt.date(2024, 3, 2)]),
            (dt.date(2024, 3, 1), dt.date(2024, 3, 2)),
            [dt.date(2024, 3, 1), dt.date(2024, 3, 2)],
        ],
        ids=["generator", "tuple", "list"],
    )
    def test_construction_from_any_iterable(self, source):
        assert list(DatetimeVector(source)) == [MARCH_1, MARCH_1 + dt.timedelta(days=1)]

    @pytest.mark.parametrize(
        ("items", "python_type"),
        [
            (["2024-03-01"], "str"),
            ([dt.date(2024, 3, 1), 1709251200], "int"),
            ([None], "NoneType"),
            (StringVector(["2024-03-01"]), "str"),
            ([dt.datetime(1, 1, 1)], "datetime.datetime"),
            ([dt.date(2024, 3, 1), dt.datetime(9999, 12, 31)], "datetime.datetime"),
        ],
        ids=["str", "int", "none", "string-vector", "year-1", "year-9999"],
    )
    def test_an_item_that_is_not_a_representable_date_is_a_runtime_error(self, items, python_type):
        with pytest.raises(RuntimeError, match=f"Unable to cast Python instance of type <class '{python_type}'>"):
            DatetimeVector(items)

    @pytest.mark.parametrize(
        "value",
        ["2024-03-01", 0, dt.datetime(1, 1, 1), dt.date(9999, 12, 31)],
        ids=["str", "int", "year-1", "year-9999"],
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


@pytest.mark.parametrize("vector_class", [StringVector, DatetimeVector], ids=["strings", "dates"])
def test_list_constructor_is_listed_among_the_constructors(vector_class):
    with pytest.raises(TypeError, match=r"4\. quintarel\.\w+\(arg0: list\)\n") as raised:
        vector_class(5)
    assert "constructor arguments" in str(raised.value)
