import ctypes
import ctypes.util
import datetime as dt
import math
import os
import re
import subprocess
import sys

import numpy as np
import pytest
from helpers import data_address, f32, last_call

import quintarel

toy = quintarel.get_toy_candlestick_data

UTC = dt.timezone.utc
KEYS = ["open", "high", "low", "close", "volume"]
PHI = f32(0.999999)
MODULUS = 2147483647

# The platform's single-precision logarithm, which the draws use; every other
# operation of the model below is a float32 operation done exactly in double
# and rounded once.
_logf = ctypes.CDLL(ctypes.util.find_library("m")).logf
_logf.restype = ctypes.c_float
_logf.argtypes = [ctypes.c_float]


class Engine:
    """Park and Miller's minimal standard generator."""

    def __init__(self, seed):
        self.x = seed % MODULUS or 1
        self.steps = 0

    def __call__(self):
        self.x = self.x * 16807 % MODULUS
        self.steps += 1
        return self.x


def uniform(engine):
    u = f32(f32(engine() - 1) * 2.0**-31)
    return u if u < 1.0 else f32(np.nextafter(np.float32(1), np.float32(0)))


class Normal:
    """Marsaglia's polar method, keeping the second deviate for the next draw."""

    def __init__(self, mean, std):
        self.mean, self.std, self.saved = f32(mean), f32(std), None

    def __call__(self, engine):
        if self.saved is not None:
            saved, self.saved = self.saved, None
            return f32(f32(saved * self.std) + self.mean)
        while True:
            u1 = uniform(engine)
            u2 = uniform(engine)
            a = f32(f32(2.0 * u1) - 1.0)
            b = f32(f32(2.0 * u2) - 1.0)
            r2 = f32(f32(a * a) + f32(b * b))
            if r2 <= 1.0 and r2 != 0.0:
                break
        m = f32(math.sqrt(f32(f32(-2.0 * _logf(r2)) / r2)))
        self.saved = f32(a * m)
        return f32(f32(f32(b * m) * self.std) + self.mean)


def model(n, seed, phi=PHI, start_value=2000.0, error_std=2.0, high_low_std=0.5,
          volume_mean=1000.0, volume_std=250.0, volume_min=10.0):
    """The series and the engine that drew it."""
    engine = Engine(seed)
    error, high_low, volume = Normal(0, error_std), Normal(0, high_low_std), Normal(volume_mean, volume_std)
    phi, volume_min = f32(phi), f32(volume_min)
    series = {key: [] for key in KEYS}
    open_ = f32(start_value)
    for _ in range(n):
        close = f32(f32(phi * open_) + error(engine))
        top = open_ if open_ > close else close
        bottom = open_ if open_ < close else close
        high = f32(top + abs(high_low(engine)))
        low = f32(bottom - abs(high_low(engine)))
        v = volume(engine)
        for key, value in zip(KEYS, (open_, high, low, close, volume_min if volume_min > v else v)):
            series[key].append(value)
        open_ = close
    return {key: np.array(values, dtype=np.float32) for key, values in series.items()}, engine


def assert_bits_equal(result, expected):
    for key in KEYS:
        np.testing.assert_array_equal(result[key].view(np.uint32), expected[key].view(np.uint32), err_msg=key)


def run_python(code, **env):
    return subprocess.run(
        [sys.executable, "-c", code], capture_output=True, text=True, env={**os.environ, **env}, check=False
    )


# --- the draws -------------------------------------------------------------


def test_engine_known_outputs():
    engine = Engine(1)
    outputs = [engine() for _ in range(10000)]
    assert outputs[:5] == [16807, 282475249, 1622650073, 984943658, 1144108930]
    assert outputs[-1] == 1043618065


def test_first_close_from_the_engines_first_outputs():
    def coordinate(output):  # 2u - 1 for the uniform drawn from one engine output
        return f32(f32(2.0 * f32(f32(output - 1) * 2.0**-31)) - 1.0)

    def radius2(a, b):
        return f32(f32(a * a) + f32(b * b))

    # From state 1 the first pair lies outside the unit circle and is thrown
    # away; the second gives the first error deviate.
    assert radius2(coordinate(16807), coordinate(282475249)) > 1.0
    a, b = coordinate(1622650073), coordinate(984943658)
    r2 = radius2(a, b)
    assert 0.0 < r2 <= 1.0
    m = f32(math.sqrt(f32(f32(-2.0 * _logf(r2)) / r2)))
    result = toy(1, seed=1)
    assert result["open"][0] == 2000.0
    assert result["close"][0] == f32(f32(PHI * 2000.0) + f32(f32(b * m) * 2.0))


MODEL_CASES = {
    "defaults": {},
    "custom-walk": dict(phi=0.5, start_value=100.0, volume_mean=50.0, volume_std=40.0, volume_min=20.0),
    "zero-stds": dict(error_std=0.0, high_low_std=0.0, volume_std=0.0),
    "negative-stds": dict(error_std=-2.0, high_low_std=-0.5, volume_std=-250.0),
    "volume-floor-binds": dict(volume_mean=0.0, volume_std=1.0, volume_min=0.5),
}


@pytest.mark.parametrize("seed", [pytest.param(42, id="seed-42"), pytest.param(4294967295, id="seed-max")])
@pytest.mark.parametrize("kwargs", MODEL_CASES.values(), ids=MODEL_CASES.keys())
def test_short_series_matches_model(kwargs, seed):
    expected, _ = model(3, seed, **kwargs)
    assert_bits_equal(toy(3, seed=seed, **kwargs), expected)


@pytest.fixture(scope="module")
def state_one_series():
    expected, engine = model(2500, 1)
    assert engine.steps >= 10000  # past the engine's known 10000th output
    return expected


@pytest.mark.parametrize("seed", [0, 1, 2147483647, 2147483648])
def test_seeds_mapping_to_state_one_give_one_long_series(seed, state_one_series):
    assert_bits_equal(toy(2500, seed=seed), state_one_series)


def test_zero_error_std_leaves_the_plain_decay():
    result = toy(500, seed=3, error_std=0.0)
    np.testing.assert_array_equal(result["close"], np.float32(PHI) * result["open"])


def test_zero_high_low_std_pins_high_and_low_to_the_body():
    result = toy(500, seed=3, high_low_std=0.0)
    np.testing.assert_array_equal(result["high"], np.maximum(result["open"], result["close"]))
    np.testing.assert_array_equal(result["low"], np.minimum(result["open"], result["close"]))


def test_negative_high_low_std_gives_the_same_spreads():
    assert_bits_equal(toy(200, seed=9, high_low_std=-0.5), toy(200, seed=9, high_low_std=0.5))


@pytest.mark.parametrize("seed", [pytest.param(5, id="seeded"), pytest.param(None, id="clock")])
def test_every_bar_is_a_well_formed_candle(seed):
    result = toy(20000, seed=seed, volume_min=900.0)
    o, h, lo, c, v = (result[key] for key in KEYS)
    assert o[0] == 2000.0
    np.testing.assert_array_equal(o[1:].view(np.uint32), c[:-1].view(np.uint32))
    assert np.all(h >= np.maximum(o, c))
    assert np.all(lo <= np.minimum(o, c))
    assert np.all(v >= 900.0) and np.any(v == np.float32(900.0))


def test_same_seed_same_series_and_other_seeds_differ():
    start = dt.datetime(2021, 5, 1)
    first, again, other = (toy(300, seed=s, start_date=start) for s in (11, 11, 12))
    assert_bits_equal(again, first)
    assert again["dates"] == first["dates"]
    assert not np.array_equal(other["close"], first["close"])
    assert not np.array_equal(toy(300)["close"], toy(300)["close"])


# --- the result ------------------------------------------------------------


@pytest.mark.parametrize("n", [0, 1, 7])
def test_result_layout(n):
    result = toy(n, seed=1)
    assert list(result) == KEYS + ["dates"]
    for key in KEYS:
        array = result[key]
        assert array.dtype == np.float32 and array.shape == (n,)
        assert array.flags.c_contiguous and array.flags.owndata and array.flags.writeable
    if n:
        assert len({data_address(result[key]) for key in KEYS}) == 5
    assert type(result["dates"]) is list and len(result["dates"]) == n
    assert all(type(d) is dt.datetime and d.tzinfo is UTC for d in result["dates"])


def test_result_draws_on_a_plotter(plotter):
    result = toy(10, seed=2)
    dates = quintarel.DatetimeVector(result["dates"])
    plotter.candlestick(result["open"], result["high"], result["low"], result["close"], dates=dates)
    call = last_call(plotter)
    assert call["call"] == "candlestick" and call["open_count"] == 10 and call["dates"]["size"] == 10


# --- dates -----------------------------------------------------------------


@pytest.mark.parametrize(
    "tz, first",
    [
        pytest.param("UTC0", dt.datetime(2020, 1, 1, tzinfo=UTC), id="utc"),
        pytest.param("<+01>-1", dt.datetime(2019, 12, 31, 23, tzinfo=UTC), id="one-hour-east"),
        # January is summer time there; the start is still read as standard time (+10).
        pytest.param(
            "AEST-10AEDT,M10.1.0,M4.1.0/3", dt.datetime(2019, 12, 31, 14, tzinfo=UTC), id="southern-summer-time"
        ),
    ],
)
def test_default_start_is_2020_in_local_standard_time(tz, first):
    code = "import quintarel; print(*(d.isoformat() for d in quintarel.get_toy_candlestick_data(3)['dates']))"
    result = run_python(code, TZ=tz)
    assert result.returncode == 0, result.stderr
    dates = [dt.datetime.fromisoformat(text) for text in result.stdout.split()]
    assert dates == [first + dt.timedelta(seconds=i) for i in range(3)]


@pytest.mark.parametrize(
    "start, expected",
    [
        pytest.param(
            dt.datetime(2021, 1, 1, tzinfo=dt.timezone(dt.timedelta(hours=2))),
            dt.datetime(2021, 1, 1, tzinfo=UTC),
            id="aware-read-as-utc",
        ),
        pytest.param(dt.date(2021, 1, 1), dt.datetime(2021, 1, 1, tzinfo=UTC), id="date-is-midnight-utc"),
        pytest.param(
            dt.datetime(1969, 7, 20, 20, 17, 40, 123456),
            dt.datetime(1969, 7, 20, 20, 17, 40, 123456, tzinfo=UTC),
            id="before-epoch",
        ),
    ],
)
def test_start_date_is_the_first_date(start, expected):
    assert toy(2, start_date=start)["dates"] == [expected, expected + dt.timedelta(seconds=1)]


START = dt.datetime(2024, 3, 1, 9, 30, tzinfo=UTC)


@pytest.mark.parametrize(
    "resolution, step",
    [
        pytest.param(60.0, dt.timedelta(minutes=1), id="float-minute"),
        pytest.param(dt.timedelta(minutes=1), dt.timedelta(minutes=1), id="timedelta-minute"),
        pytest.param(dt.timedelta(days=1), dt.timedelta(days=1), id="day"),
        pytest.param(dt.timedelta(seconds=-15), dt.timedelta(seconds=-15), id="backwards"),
        pytest.param(0.0, dt.timedelta(0), id="zero"),
    ],
)
def test_dates_are_evenly_spaced(resolution, step):
    dates = toy(2000, start_date=START, time_resolution=resolution)["dates"]
    assert dates == [START + i * step for i in range(2000)]


def test_step_is_rounded_to_the_nearest_nanosecond():
    # One microsecond as float32 seconds is 999.999997 ns: rounded it is 1000 ns
    # a step, truncated it would show as 0, 0, 1 microseconds.
    dates = toy(3, start_date=START, time_resolution=dt.timedelta(microseconds=1))["dates"]
    assert dates == [START + dt.timedelta(microseconds=i) for i in range(3)]


@pytest.mark.parametrize(
    "kwargs",
    [
        pytest.param(
            dict(N=3, start_date=dt.datetime(2262, 4, 11, 23, 47, 16), time_resolution=0.5), id="past-the-end"
        ),
        pytest.param(
            dict(N=2, start_date=dt.datetime(1677, 9, 21, 0, 12, 44), time_resolution=-2.0), id="before-the-start"
        ),
        pytest.param(dict(N=2, start_date=dt.datetime(1970, 1, 1), time_resolution=1e10), id="step-beyond-64-bits"),
        pytest.param(
            dict(N=2, start_date=dt.datetime(1970, 1, 1), time_resolution=-1e10), id="step-beyond-64-bits-backwards"
        ),
        pytest.param(dict(N=1_000_000, time_resolution=dt.timedelta(days=120)), id="long-series"),
    ],
)
def test_dates_leaving_the_time_point_range_raise_overflow(kwargs):
    with pytest.raises(OverflowError, match="range of a time point"):
        toy(**kwargs)


# A timedelta becomes the step through its count of 64-bit microseconds.
LONGEST_STEP = dt.timedelta(microseconds=2**63 - 1)
MOST_NEGATIVE_STEP = dt.timedelta(microseconds=-(2**63))


@pytest.mark.parametrize("n", [0, 1, 3])
@pytest.mark.parametrize(
    "resolution",
    [
        # 2**64 microseconds and 59.448383 s: wrapped, it was a step of 59.4 s.
        pytest.param(dt.timedelta(days=213503982, seconds=28969), id="wraps-to-a-minute"),
        pytest.param(-dt.timedelta(days=213503982, seconds=28969), id="wraps-to-minus-a-minute"),
        pytest.param(LONGEST_STEP + dt.timedelta(microseconds=1), id="one-past-the-longest"),
        pytest.param(MOST_NEGATIVE_STEP - dt.timedelta(microseconds=1), id="one-below-the-most-negative"),
        pytest.param(dt.timedelta.max, id="timedelta-max"),
        pytest.param(dt.timedelta.min, id="timedelta-min"),
    ],
)
def test_timedelta_beyond_64_bit_microseconds_is_refused(resolution, n):
    with pytest.raises(OverflowError, match="^time_resolution does not fit in 64-bit microseconds"):
        toy(n, start_date=START, time_resolution=resolution)


@pytest.mark.parametrize(
    "resolution", [pytest.param(LONGEST_STEP, id="longest"), pytest.param(MOST_NEGATIVE_STEP, id="most-negative")]
)
def test_timedelta_at_the_64_bit_limits_converts(resolution):
    assert toy(1, start_date=START, time_resolution=resolution)["dates"] == [START]
    with pytest.raises(OverflowError, match="range of a time point"):
        toy(2, start_date=START, time_resolution=resolution)


@pytest.mark.parametrize(
    "kwargs, last",
    [
        pytest.param(
            dict(N=2, start_date=dt.datetime(2262, 4, 11, 23, 47, 16), time_resolution=0.5),
            dt.datetime(2262, 4, 11, 23, 47, 16, 500000, tzinfo=UTC),
            id="last-date-just-fits",
        ),
        pytest.param(
            dict(N=1, start_date=dt.datetime(2000, 1, 1), time_resolution=1e30),
            dt.datetime(2000, 1, 1, tzinfo=UTC),
            id="single-bar-needs-no-step",
        ),
        # The largest float32 step below 2**63 ns, from the first whole second of the range.
        pytest.param(
            dict(N=2, start_date=dt.datetime(1677, 9, 21, 0, 12, 44), time_resolution=f32(9223371776.0)),
            dt.datetime(1969, 12, 31, 23, 55, 40, tzinfo=UTC),
            id="largest-step-across-the-range",
        ),
    ],
)
def test_dates_at_the_edge_of_the_range(kwargs, last):
    assert toy(**kwargs)["dates"][-1] == last


@pytest.mark.parametrize(
    "value",
    [
        pytest.param(math.inf, id="inf"),
        pytest.param(-math.inf, id="-inf"),
        pytest.param(math.nan, id="nan"),
        pytest.param(1e39, id="narrows-to-inf"),
    ],
)
@pytest.mark.parametrize("n", [0, 5])
def test_non_finite_time_resolution_is_a_value_error(n, value):
    with pytest.raises(ValueError, match="^time_resolution must be finite$"):
        toy(n, time_resolution=value)


# --- arguments -------------------------------------------------------------


def test_defaults_as_python_shows_them():
    signature = toy.__doc__.splitlines()[0]
    assert signature.startswith("get_toy_candlestick_data(N: ") and signature.endswith(") -> dict")
    parameters = re.findall(r"(\w+): [^=,()]*?(?: = ((?:[^,()]|\([^)]*\))+))?(?=, \w+: |\) ->)", signature)
    assert [name for name, _ in parameters][:1] == ["N"]
    assert dict(parameters[1:]) == {
        "phi": "0.9999989867210388",
        "start_value": "2000.0",
        "start_date": "None",
        "time_resolution": "datetime.timedelta(seconds=1)",
        "error_std": "2.0",
        "high_low_std": "0.5",
        "volume_mean": "1000.0",
        "volume_std": "250.0",
        "volume_min": "10.0",
        "seed": "None",
    }


def test_omitted_arguments_equal_the_defaults_given_by_position():
    given = toy(50, PHI, 2000.0, dt.datetime(2020, 1, 1), dt.timedelta(seconds=1), 2.0, 0.5, 1000.0, 250.0, 10.0, 8)
    omitted = toy(50, start_date=dt.datetime(2020, 1, 1), seed=8)
    assert_bits_equal(given, omitted)
    assert given["dates"] == omitted["dates"]


@pytest.mark.parametrize(
    "kwargs, same_as",
    [
        pytest.param(dict(phi=1), dict(phi=1.0), id="int-phi"),
        pytest.param(dict(phi=0.999999), dict(phi=PHI), id="phi-narrowed"),
        pytest.param(dict(time_resolution=60.0), dict(time_resolution=dt.timedelta(minutes=1)), id="float-seconds"),
    ],
)
def test_equivalent_arguments(kwargs, same_as):
    base = dict(N=20, seed=4, start_date=START)
    first, second = toy(**{**base, **kwargs}), toy(**{**base, **same_as})
    assert_bits_equal(first, second)
    assert first["dates"] == second["dates"]


@pytest.mark.parametrize("seed", [0, 4294967295])
def test_seed_limits_are_accepted(seed):
    assert len(toy(2, seed=seed)["close"]) == 2


@pytest.mark.parametrize(
    "kwargs",
    [
        dict(N=2**31),
        dict(N=-(2**31) - 1),
        dict(N=3.0),
        dict(N=3, seed=-1),
        dict(N=3, seed=2**32),
        dict(N=3, seed=1.0),
        dict(N=3, time_resolution=60),
        dict(N=3, time_resolution=np.float32(60.0)),
        dict(N=3, start_date="2021-01-01"),
        dict(N=3, start_date=1609459200),
        dict(N=3, phi="0.5"),
        dict(N=3, bogus=1),
        dict(),
    ],
    ids=lambda kwargs: ",".join(f"{k}={v!r}" for k, v in kwargs.items()) or "no-N",
)
def test_arguments_that_do_not_convert_are_type_errors(kwargs):
    with pytest.raises(TypeError, match="get_toy_candlestick_data"):
        toy(**kwargs)


def test_negative_n_is_a_value_error():
    with pytest.raises(ValueError, match=r"^cannot create std::vector larger than max_size\(\)$"):
        toy(-1)
