import contextlib
import datetime as dt
import importlib
import importlib.abc
import importlib.util
import random
import sys
import threading
import types

import numpy as np
import pytest

import mirovanta_journal
import quintarel

UTC = dt.timezone.utc
EPOCH = dt.datetime(1970, 1, 1, tzinfo=UTC)
INT64_MIN, INT64_MAX = -(2**63), 2**63 - 1

# The earliest and latest whole microseconds a 64-bit nanosecond count can hold.
EARLIEST = dt.datetime(1677, 9, 21, 0, 12, 43, 145225)
LATEST = dt.datetime(2262, 4, 11, 23, 47, 16, 854775)
ONE_MICROSECOND = dt.timedelta(microseconds=1)


class Moment(dt.datetime):
    pass


class Day(dt.date):
    pass


def load(value):
    return mirovanta_journal.load_time_point(value)


def cast(nanos):
    return mirovanta_journal.cast_time_point(nanos)


def truncated_to_micros(nanos):
    """nanos truncated toward zero to whole microseconds."""
    micros = abs(nanos) // 1000
    return (micros if nanos >= 0 else -micros) * 1000


@pytest.mark.parametrize(
    ("value", "nanos"),
    [
        pytest.param(dt.datetime(2024, 3, 1, 12, 30, 15, 250000), 1709296215250000000, id="naive-datetime"),
        pytest.param(
            dt.datetime(2024, 3, 1, 12, 30, 15, 250000, tzinfo=dt.timezone(dt.timedelta(hours=2))),
            1709296215250000000,
            id="offset-ignored",
        ),
        pytest.param(dt.datetime(2024, 3, 1, 12, 30, 15, 250000, fold=1), 1709296215250000000, id="fold-ignored"),
        pytest.param(dt.date(2024, 3, 1), 1709251200000000000, id="date-is-midnight-utc"),
        pytest.param(dt.time(12, 30, 15, 250000), 45015250000000, id="time-on-epoch-day"),
        pytest.param(
            dt.time(12, 30, 15, 250000, tzinfo=dt.timezone(dt.timedelta(hours=-5))),
            45015250000000,
            id="time-offset-ignored",
        ),
        pytest.param(dt.datetime(1969, 12, 31, 23, 59, 59, 999999), -1000, id="microsecond-before-epoch"),
        pytest.param(dt.datetime(1970, 1, 1), 0, id="epoch"),
        pytest.param(Moment(2024, 3, 1, 12, 30, 15, 250000), 1709296215250000000, id="datetime-subclass"),
        pytest.param(Day(2024, 3, 1), 1709251200000000000, id="date-subclass"),
        pytest.param(EARLIEST, -9223372036854775000, id="earliest-representable"),
        pytest.param(LATEST, 9223372036854775000, id="latest-representable"),
        pytest.param(dt.date(1677, 9, 22), -9223286400000000000, id="earliest-whole-date"),
        pytest.param(dt.date(2262, 4, 11), 9223286400000000000, id="latest-whole-date"),
    ],
)
def test_load_reads_calendar_fields_as_utc(value, nanos):
    assert load(value) == nanos


@pytest.mark.parametrize(
    "value",
    [
        pytest.param(1709296215, id="int"),
        pytest.param(1709296215.25, id="float"),
        pytest.param("2024-03-01", id="str"),
        pytest.param(None, id="none"),
        pytest.param(True, id="bool"),
        pytest.param(np.datetime64("2024-03-01"), id="numpy-datetime64"),
        pytest.param(dt.timedelta(seconds=1), id="timedelta"),
        pytest.param(dt.datetime(1, 1, 1), id="year-1"),
        pytest.param(dt.datetime(9999, 12, 31, 23, 59, 59, 999999), id="year-9999"),
        pytest.param(dt.date(1, 1, 1), id="date-year-1"),
        pytest.param(dt.date(9999, 12, 31), id="date-year-9999"),
        pytest.param(EARLIEST - ONE_MICROSECOND, id="microsecond-before-range"),
        pytest.param(LATEST + ONE_MICROSECOND, id="microsecond-after-range"),
        pytest.param(dt.date(1677, 9, 21), id="date-before-range"),
        pytest.param(dt.date(2262, 4, 12), id="date-after-range"),
    ],
)
def test_load_refuses_what_no_time_point_holds(value):
    # the function's only overload takes a time point, so a refused value is a TypeError
    with pytest.raises(TypeError, match="incompatible function arguments"):
        load(value)


@pytest.mark.parametrize(
    ("nanos", "expected"),
    [
        pytest.param(0, dt.datetime(1970, 1, 1, tzinfo=UTC), id="epoch"),
        pytest.param(-1, dt.datetime(1970, 1, 1, tzinfo=UTC), id="minus-1ns"),
        pytest.param(-999, dt.datetime(1970, 1, 1, tzinfo=UTC), id="minus-999ns"),
        pytest.param(-1000, dt.datetime(1969, 12, 31, 23, 59, 59, 999999, tzinfo=UTC), id="minus-1us"),
        pytest.param(-1500, dt.datetime(1969, 12, 31, 23, 59, 59, 999999, tzinfo=UTC), id="minus-1500ns"),
        pytest.param(-2000, dt.datetime(1969, 12, 31, 23, 59, 59, 999998, tzinfo=UTC), id="minus-2us"),
        pytest.param(1500, dt.datetime(1970, 1, 1, 0, 0, 0, 1, tzinfo=UTC), id="plus-1500ns"),
        pytest.param(999, dt.datetime(1970, 1, 1, tzinfo=UTC), id="plus-999ns"),
        pytest.param(-1000000000, dt.datetime(1969, 12, 31, 23, 59, 59, tzinfo=UTC), id="minus-1s"),
        pytest.param(-1000000001, dt.datetime(1969, 12, 31, 23, 59, 59, tzinfo=UTC), id="minus-1s-1ns"),
        pytest.param(
            1709296215250000999, dt.datetime(2024, 3, 1, 12, 30, 15, 250000, tzinfo=UTC), id="nanoseconds-dropped"
        ),
        pytest.param(INT64_MAX, LATEST.replace(tzinfo=UTC), id="int64-max"),
        pytest.param(INT64_MIN, EARLIEST.replace(tzinfo=UTC), id="int64-min"),
        pytest.param(INT64_MIN + 808, EARLIEST.replace(tzinfo=UTC), id="int64-min-plus-808ns"),
        pytest.param(INT64_MIN + 809, EARLIEST.replace(tzinfo=UTC) + ONE_MICROSECOND, id="int64-min-plus-809ns"),
    ],
)
def test_cast_truncates_toward_the_epoch_to_an_aware_utc_datetime(nanos, expected):
    result = cast(nanos)
    assert type(result) is dt.datetime
    assert result.tzinfo is UTC
    assert result == expected
    assert result.replace(tzinfo=None) == expected.replace(tzinfo=None)


def test_cast_matches_exact_arithmetic_across_the_whole_range():
    rng = random.Random(20240301)
    counts = [rng.randint(INT64_MIN, INT64_MAX) for _ in range(2000)]
    counts += [rng.randint(-(10**12), 10**12) for _ in range(500)]
    counts += [sign * second * 10**9 + offset for sign in (-1, 1) for second in (1, 86400) for offset in (-1, 0, 1)]
    for nanos in counts:
        expected = EPOCH + dt.timedelta(microseconds=truncated_to_micros(nanos) // 1000)
        assert cast(nanos) == expected, nanos


@pytest.mark.parametrize(
    "nanos",
    [
        pytest.param(0, id="epoch"),
        pytest.param(-1, id="minus-1ns"),
        pytest.param(-1500, id="minus-1500ns"),
        pytest.param(1500, id="plus-1500ns"),
        pytest.param(123456789123456789, id="positive"),
        pytest.param(-123456789123456789, id="negative"),
        pytest.param(INT64_MAX, id="int64-max"),
        pytest.param(INT64_MIN, id="int64-min"),
    ],
)
def test_cast_then_load_gives_the_count_truncated_to_microseconds(nanos):
    assert load(cast(nanos)) == truncated_to_micros(nanos)


@pytest.mark.parametrize(
    "value",
    [
        pytest.param(dt.datetime(2024, 3, 1, 12, 30, 15, 250000, tzinfo=UTC), id="ordinary"),
        pytest.param(EARLIEST.replace(tzinfo=UTC), id="earliest"),
        pytest.param(LATEST.replace(tzinfo=UTC), id="latest"),
        pytest.param(dt.datetime(1969, 12, 31, 23, 59, 59, 999999, tzinfo=UTC), id="before-epoch"),
    ],
)
def test_load_then_cast_gives_back_an_equal_datetime(value):
    assert cast(load(value)) == value


def test_signatures_name_the_python_type():
    assert "x: datetime.datetime" in quintarel.DatetimeVector.append.__doc__


class EastOfUtc:
    """A stand-in for datetime.timezone whose utc is three hours east."""

    utc = dt.timezone(dt.timedelta(hours=3))


class NoUtc:
    pass


class UtcRaises:
    @property
    def utc(self):
        raise KeyError("utc is gone")


class NotATzinfo:
    utc = object()


def stand_in_datetime_module(timezone):
    module = types.ModuleType("datetime")
    module.timezone = timezone
    return module


def import_datetime():
    # A date that did not wait has failed its test, which restores sys.modules
    # under the import; whatever the import then raises is no news.
    with contextlib.suppress(Exception):
        importlib.import_module("datetime")


def import_under_way(mp):
    """Unloads datetime and imports it again in another thread, which stops
    half way until a timer lets it go on: the module is in sys.modules, its
    body not yet run. A date read meanwhile that does not wait for the import
    finds no timezone in it."""
    started, release = threading.Event(), threading.Event()

    class HeldLoader(importlib.abc.Loader):
        def create_module(self, spec):
            return None

        def exec_module(self, module):
            started.set()
            release.wait()
            module.timezone = EastOfUtc

    class HeldFinder(importlib.abc.MetaPathFinder):
        def find_spec(self, name, path, target=None):
            return importlib.util.spec_from_loader(name, HeldLoader()) if name == "datetime" else None

    mp.delitem(sys.modules, "datetime")
    mp.setattr(sys, "meta_path", [HeldFinder(), *sys.meta_path])
    threading.Thread(target=import_datetime, daemon=True).start()
    started.wait()
    threading.Timer(0.1, release.set).start()


# How the datetime module is changed at run time, and what a date leaving the
# module then is: the tzinfo it gets, or the error the failing step raises.
LOOKUPS = [
    pytest.param(lambda mp: None, UTC, id="untouched"),
    pytest.param(lambda mp: mp.setattr(dt, "timezone", EastOfUtc), EastOfUtc.utc, id="timezone-replaced"),
    pytest.param(
        lambda mp: mp.setitem(sys.modules, "datetime", stand_in_datetime_module(EastOfUtc)),
        EastOfUtc.utc,
        id="module-replaced",
    ),
    pytest.param(lambda mp: mp.delitem(sys.modules, "datetime"), UTC, id="module-unloaded-is-imported-again"),
    pytest.param(import_under_way, EastOfUtc.utc, id="module-being-imported-is-waited-for"),
    pytest.param(
        lambda mp: mp.setitem(sys.modules, "datetime", None),
        (ModuleNotFoundError, "^import of datetime halted; None in sys.modules$"),
        id="module-blocked",
    ),
    pytest.param(
        lambda mp: mp.delattr(dt, "timezone"),
        (AttributeError, "^module 'datetime' has no attribute 'timezone'$"),
        id="no-timezone",
    ),
    pytest.param(
        lambda mp: mp.setattr(dt, "timezone", NoUtc),
        (AttributeError, "^type object 'NoUtc' has no attribute 'utc'$"),
        id="no-utc",
    ),
    pytest.param(lambda mp: mp.setattr(dt, "timezone", UtcRaises()), (KeyError, "utc is gone"), id="utc-raises"),
    pytest.param(
        lambda mp: mp.setattr(dt, "timezone", NotATzinfo),
        (TypeError, "^tzinfo argument must be None or of a tzinfo subclass, not type 'object'$"),
        id="replace-refuses",
    ),
]

# Every road by which a time point leaves the module.
EXITS = [
    pytest.param(lambda: cast(0), id="returned"),
    pytest.param(lambda: quintarel.DatetimeVector([dt.datetime(1970, 1, 1)])[0], id="vector-item"),
    pytest.param(lambda: list(quintarel.DatetimeVector([dt.datetime(1970, 1, 1)]))[0], id="vector-iterated"),
    pytest.param(lambda: quintarel.get_toy_candlestick_data(1, start_date=EPOCH)["dates"][0], id="toy-data"),
]


@pytest.mark.parametrize("leave", EXITS)
@pytest.mark.parametrize(("change", "outcome"), LOOKUPS)
def test_every_date_looks_up_the_datetime_module_afresh(monkeypatch, change, outcome, leave):
    assert leave().tzinfo is UTC
    with monkeypatch.context() as mp:
        change(mp)
        if isinstance(outcome, tuple):
            with pytest.raises(outcome[0], match=outcome[1]):
                leave()
        else:
            result = leave()
            assert result.tzinfo is outcome
            assert result.replace(tzinfo=None) == dt.datetime(1970, 1, 1)
    assert leave().tzinfo is UTC


@pytest.mark.parametrize(
    "timezone",
    [pytest.param(EastOfUtc, id="succeeds"), pytest.param(NotATzinfo, id="replace-refuses")],
)
def test_a_cast_keeps_no_reference_to_what_it_looked_up(monkeypatch, timezone):
    module = stand_in_datetime_module(timezone)
    monkeypatch.setitem(sys.modules, "datetime", module)
    watched = [module, timezone, timezone.utc]
    before = [sys.getrefcount(o) for o in watched]
    for _ in range(100):
        try:
            cast(0)
        except TypeError:
            pass
    assert [sys.getrefcount(o) for o in watched] == before
