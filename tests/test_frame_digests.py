"""Frames pinned byte for byte: a table of charts and the SHA-256 of each frame.

The renderer's inner loops are tuned for speed; every such change must leave
the pixels exactly as they were. The data comes from integer hashing and
dyadic steps, so it is the same on every machine and numpy version. A digest
changes only when the engine draws differently: a deliberate change of the
drawing updates the table, anything else is a fault.
"""

import datetime as dt

import numpy as np
import pytest
from helpers import hashed_frame

import quintarel

UP = [0.1, 0.7, 0.3, 1.0]
DOWN = [0.9, 0.2, 0.2, 1.0]


def hashed(n, seed):
    """n pseudo-random integers in 0..2**24, the same everywhere."""
    h = (np.arange(n, dtype=np.uint64) + np.uint64(seed)) * np.uint64(0x9E3779B97F4A7C15)
    h ^= h >> np.uint64(29)
    h *= np.uint64(0xBF58476D1CE4E5B9)
    h ^= h >> np.uint64(32)
    return (h >> np.uint64(40)).astype(np.int64)


def walk(n, seed=1):
    """Open, high, low, close of a random walk; exact in float64 before the float32 cast."""
    steps = (hashed(n, seed) - 2**23) / 2**22
    close = 2000.0 + np.cumsum(steps)
    open_ = np.concatenate([[2000.0], close[:-1]])
    high = np.maximum(open_, close) + hashed(n, seed + 7) / 2**24
    low = np.minimum(open_, close) - hashed(n, seed + 13) / 2**24
    return [a.astype(np.float32) for a in (open_, high, low, close)]


def volume(n, seed=5):
    return (hashed(n, seed) / 2**10 + 100.0).astype(np.float32)


def spoil(arrays, every, seed=3):
    """NaN, +inf and -inf scattered in every array at different places."""
    for k, a in enumerate(arrays):
        picks = np.flatnonzero(hashed(a.size, seed + k) % every == 0)
        a[picks[0::3]] = np.nan
        a[picks[1::3]] = np.inf
        a[picks[2::3]] = -np.inf
    return arrays


def malformed(arrays, seed=11):
    """Opens and closes outside their candle's high and low, highs below lows."""
    open_, high, low, close = arrays
    pick = hashed(open_.size, seed) % 5
    open_[pick == 0] += 9.0
    close[pick == 1] -= 9.0
    high[pick == 2], low[pick == 2] = low[pick == 2].copy(), high[pick == 2].copy()
    open_[pick == 3] = high[pick == 3] + 1.0
    close[pick == 3] = low[pick == 3] - 1.0
    return arrays


def chart(width=800, height=600, **kwargs):
    return quintarel.Plotter(width, height, **kwargs)


def candles_with_volume(n, width=800, height=600, **kwargs):
    p = chart(width, height, **kwargs)
    arrays = walk(n)
    p.candlestick(*arrays, up_color=UP, down_color=DOWN)
    p.add_linked_subplot(0.25)
    v = volume(n)
    p.bar(v, linked_subplot_idx=1)
    return p, arrays + [v]


def small(n, width, height, width_margin, height_margin):
    return candles_with_volume(
        n, width, height, width_margin_size=width_margin, height_margin_size=height_margin
    )


def on_background(n, colour, samples):
    p, arrays = candles_with_volume(n, 400, 300, anti_aliasing_samples=samples)
    p.set_background_color(colour)
    return p, arrays


def candles(arrays, width=800, height=600, **kwargs):
    p = chart(width, height)
    p.candlestick(*arrays, up_color=UP, down_color=DOWN, **kwargs)
    return p, arrays


def y_limited(lo, hi):
    p, arrays = candles(walk(5000))
    p.set_y_limits(lo, hi)
    return p, arrays


def pinned():
    p, arrays = candles(walk(3000))
    p._grab_frame_buffer()
    p.pin_y_axis(True)
    arrays[1][::7] += 50.0  # beyond the pinned range: clipped, not refitted
    arrays[2][::5] -= 50.0
    return p, arrays


def linked():
    p = chart()
    p.add_subplot(0, 0, 1, 1)
    p.add_subplot(0, 1, 1, 1)
    a = walk(4000, seed=2)
    p.candlestick(*a, up_color=UP, down_color=DOWN)
    p.set_active_subplot(0, 1)
    b = [x + np.float32(30.0) for x in walk(200, seed=9)]
    p.candlestick(*b, up_color=UP, down_color=DOWN)
    p.link_y_axes(True)
    return p, a + b


def two_subplots_cell():
    p, arrays = linked()
    p.link_y_axes(False)
    return p, arrays, (0, 1)


def subplot_grid():
    """Subplots of mixed widths over a grid whose cells do not divide the frame evenly; every
    seventh has a line. The subplot that widens the grid comes last."""
    p = chart(803, 599, width_margin_size=2, height_margin_size=1)
    rows, cols = 29, 41
    k = 0
    for r in range(rows - 2):
        c = 0
        while c < cols - 1:
            span = min(1 + (r + c) % 3, cols - 1 - c)
            p.add_subplot(r, c, 1, span)
            if k % 7 == 0:
                p.set_active_subplot(r, c)
                p.line(walk(40, seed=k)[3], width=1.0, color=[0.2, 0.3, 0.8, 1.0])
            c += span
            k += 1
    p.add_subplot(rows - 2, 0, 2, cols)
    p.set_active_subplot(rows - 1, 7)
    p.line(walk(500)[3], width=1.0)
    return p, []


def subplot_grid_cell():
    p, arrays = subplot_grid()
    return p, arrays, (13, 14)


def dated(order):
    """Candles on dates and scatter markers placed by date, the view limited by two dates; the
    dates in the given order."""
    n = 240
    start = dt.datetime(2024, 1, 1)
    hours = [start + dt.timedelta(hours=3 * i) for i in range(n)]
    if order == "duplicates":
        hours = [hours[i - i % 4] for i in range(n)]
    elif order == "reversed":
        hours = hours[::-1]
    elif order == "shuffled":
        hours = [hours[i] for i in hashed(n, 17).argsort(kind="stable")]
    elif order == "shuffled-duplicates":
        hours = [hours[i - i % 3] for i in hashed(n, 19).argsort(kind="stable")]
    p = chart()
    arrays = walk(n, seed=6)
    dates = quintarel.DatetimeVector(hours)
    p.candlestick(*arrays, dates, up_color=UP, down_color=DOWN)
    at = quintarel.DatetimeVector([start + dt.timedelta(hours=int(h)) for h in hashed(400, 23) % (3 * n)])
    p.scatter(at, walk(400, seed=8)[3], shape="circle", color=[0.1, 0.5, 0.9, 0.8])
    p.set_x_limits(start + dt.timedelta(hours=100), start + dt.timedelta(hours=3 * n - 150))
    return p, arrays + [dates, at]


def x_limited(lo, hi, n=10_000):
    p, arrays = candles(walk(n))
    p.set_x_limits(lo, hi)
    return p, arrays


def lines(n, width, every):
    p = chart()
    y = spoil([walk(n)[3]], every)
    p.line(y[0], width=width, color=[0.2, 0.2, 0.8, 1.0])
    p.line(walk(n, seed=4)[0] - np.float32(5.0), width=1.0)
    return p, y


def bars(n, min_value, every=None):
    p = chart()
    v = [volume(n) - np.float32(400.0)]
    if every:
        spoil(v, every)
    p.bar(v[0], min_value=min_value, width_ratio=0.7, color=[0.3, 0.3, 0.9, 0.8])
    return p, v


def live_update():
    """A chart whose arrays change in place between two grabs."""
    p, arrays = candles_with_volume(10_000)
    p._grab_frame_buffer()
    _, high, low, close, v = arrays
    close[-1] += 40.0
    high[-1] = max(high[-1], close[-1])
    low[-300:] -= 3.0
    v[-1] *= 3.0
    return p, arrays


def mode(name, n):
    return candles(walk(n), mode=name, line_mode_linewidth=1.5)


def setup(build):
    """A chart, the arrays it reads (kept alive) and the cell to grab."""
    made = build()
    return made if len(made) == 3 else (*made, ())


CHARTS = [
    *(
        pytest.param(lambda n=n: candles_with_volume(n), id=f"candles-{n}-volume")
        for n in (100, 1000, 10_000, 100_000)
    ),
    pytest.param(lambda: candles_with_volume(300, anti_aliasing_samples=2), id="candles-300-aa2"),
    pytest.param(
        lambda: candles_with_volume(30_000, 400, 300, anti_aliasing_samples=4), id="candles-30000-aa4"
    ),
    pytest.param(lambda: candles_with_volume(500, color_mode="dark"), id="candles-500-dark"),
    pytest.param(lambda: on_background(300, [0.2, 0.4, 0.9, 0.5], 2), id="candles-300-aa2-translucent"),
    pytest.param(lambda: on_background(8000, [1.0, 1.0, 1.0, 0.0], 3), id="candles-8000-aa3-clear"),
    pytest.param(lambda: on_background(100, [0.5, 0.5, 0.5, 1.0], 1), id="candles-100-grey"),
    pytest.param(lambda: small(2000, 37, 23, 3, 2), id="candles-2000-small"),
    pytest.param(lambda: small(40, 5, 5, 1, 1), id="candles-40-tiny"),
    pytest.param(lambda: small(20_000, 160, 120, 0, 0), id="candles-20000-no-margins"),
    pytest.param(lambda: candles(spoil(walk(100_000), 97)), id="candles-100000-nan-inf"),
    pytest.param(lambda: candles(spoil(walk(5000), 3)), id="candles-5000-mostly-nan-inf"),
    pytest.param(lambda: candles(spoil(walk(300), 11)), id="candles-300-nan-inf"),
    pytest.param(lambda: candles(spoil(walk(2000), 1)), id="candles-all-nan-inf"),
    pytest.param(lambda: candles(malformed(walk(200))), id="candles-200-malformed"),
    pytest.param(lambda: candles(malformed(walk(50_000))), id="candles-50000-malformed"),
    pytest.param(
        lambda: candles(spoil(malformed(walk(20_000)), 13)), id="candles-20000-malformed-nan-inf"
    ),
    *(
        pytest.param(lambda m=m, n=n: mode(m, n), id=f"mode-{m}-{n}")
        for m in ("full", "no_caps", "body_only", "line_open", "line_close")
        for n in (120, 7000)
    ),
    pytest.param(lambda: lines(200, 2.5, 17), id="lines-200-nan-inf"),
    pytest.param(lambda: lines(60_000, 0.4, 101), id="lines-60000-nan-inf-thin"),
    pytest.param(lambda: bars(150, 0.0), id="bars-150-min-value"),
    pytest.param(lambda: bars(150, None, 9), id="bars-150-nan-inf"),
    pytest.param(lambda: bars(40_000, None, 31), id="bars-40000-nan-inf"),
    pytest.param(lambda: bars(40_000, -1000.0), id="bars-40000-min-value"),
    pytest.param(lambda: y_limited(1990.0, 2010.0), id="y-fixed-both"),
    pytest.param(lambda: y_limited(1950.0, None), id="y-fixed-lo"),
    pytest.param(lambda: y_limited(None, 2100.0), id="y-fixed-hi"),
    pytest.param(lambda: y_limited(1e6, None), id="y-fixed-lo-above-data"),
    pytest.param(pinned, id="y-pinned"),
    pytest.param(linked, id="y-linked"),
    pytest.param(two_subplots_cell, id="subplot-cell"),
    pytest.param(subplot_grid, id="subplot-grid"),
    pytest.param(subplot_grid_cell, id="subplot-grid-cell"),
    pytest.param(lambda: x_limited(1000, 3000), id="x-limits-narrow"),
    pytest.param(lambda: x_limited(9900, 9999), id="x-limits-wide"),
    pytest.param(lambda: x_limited(-500, 20_000), id="x-limits-beyond-data"),
    pytest.param(live_update, id="live-update"),
    *(
        pytest.param(lambda order=order: dated(order), id=f"dates-{order}")
        for order in ("sorted", "duplicates", "reversed", "shuffled", "shuffled-duplicates")
    ),
]

DIGESTS = {
    "candles-100-volume": "c4580c1fd48a5bc5cc9cc273f4aedb22702b96f63b02f33da90d24838606a206",
    "candles-1000-volume": "77ddd2dc07f51e607535efa638a2ca962404891ff4dd36b88936a749fffbfa88",
    "candles-10000-volume": "8843c7a2531c0802f14b49e3ac0e7f526ab663aeced64cc067ce86c529ee1f8d",
    "candles-100000-volume": "81c19c8bc298bda079d93e507f5580d12ca46bcab62329d8d1cd758642b1cfcc",
    "candles-300-aa2": "7794b7b3fed9565db7fd75bfae0d1f0d447346a5ef086d0bfb05154d78203bb5",
    "candles-30000-aa4": "c84887c0ca0823c6624f1de02537db3ea4e966b34a0a16d79713848c97b33838",
    "candles-500-dark": "a6c336552558e9ddd842514dd58cf2d14f09321ee8fc569377731c2f15ca84b8",
    "candles-300-aa2-translucent": "730960345674e41ecd37961b80f5f42794400972a6b638035c31df8add376823",
    "candles-8000-aa3-clear": "44d766eb6ea60014ba8902ddc1574757e8c8a98cfd5c05e372470881bfc149ec",
    "candles-100-grey": "0b73cc40746636275a65cf93caf70b0cd53e7e8b2371eac3544b6335c676957f",
    "candles-2000-small": "49705a0a6dc6927e90fa27a70bc0eeb74a105c536e4ebf48cdcf030730008593",
    "candles-40-tiny": "4fed9710471bd9e54cd0306b6994db9a5f4012cb2907673e93e25184665ba388",
    "candles-20000-no-margins": "1ecec48c7cf47cf3361e8eb20072fb420b5528794c5343b081421d26425e6327",
    "candles-100000-nan-inf": "b1f424aff8224414367d944c8a099be6982ed12d980132a3f368d94491e73157",
    "candles-5000-mostly-nan-inf": "7fc96a0e67ffca4b76aa71fe0170360360de34c09b892074800891bb9aeb410b",
    "candles-300-nan-inf": "5c5d88c47910960a9c76b6d3b29a20651b1de2754eb00f285b2d88034501104e",
    "candles-all-nan-inf": "d883267b40e389a772f00ef4c50d49471138afed85da8f101de16ad6cf5a9d9f",
    "candles-200-malformed": "f5545a7edd0eafdbd3a9c08a8a6288f49cdd33152284c9d6999b1de684e307b6",
    "candles-50000-malformed": "6293c9f8ad736746b8268436ea85b2f64b961ad9d229d6793070a6b14a69fbd4",
    "candles-20000-malformed-nan-inf": "2b696735370f49a9af7d7b5bb0a58096fccd227478c4fd3208d81fbf3a92b98f",
    "mode-full-120": "7fd3d73b50561b2d1ed2e7bb893009be9002d07ecc0227522c047399f0c40c7d",
    "mode-full-7000": "94dc6e3bcef3980513109daba08ae1716060052498a457e388b9eefba2fa8723",
    "mode-no_caps-120": "596eaa3370121cc1a436de5bc1fc4e63d4f8d0fe4e73e0873ea28bad1f418cc9",
    "mode-no_caps-7000": "94dc6e3bcef3980513109daba08ae1716060052498a457e388b9eefba2fa8723",
    "mode-body_only-120": "cc2b1b0174711088e3fe6ffcead102dabb36a6114f276e299b7668fed779c1fa",
    "mode-body_only-7000": "fb1d686fa1c5c6c1c8ea0057c0abb6c26910cdf5d6ee9218894fa51bfe78920c",
    "mode-line_open-120": "36f32eec77df3d1e97794e5ad661142e291de8e8d7542bc375cf7b1a22a1d622",
    "mode-line_open-7000": "72f4bcc0d2702e2bdeb5b5ec8ad5a828c66bf03b15b7cd2b3eeb8c177b5a8af5",
    "mode-line_close-120": "1179a4561349b556ab4b8d548ccc129b53208074e3af101ada2137a5b15ef903",
    "mode-line_close-7000": "f0eff46547cf5ba54c2bce5729aa4d372ef8fab0d29afe979920ee9f619c7793",
    "lines-200-nan-inf": "4b3b9aee914fcb682e62c7b97e5b24a4d4ee12e5b446b3c126ddd94280d9a4a9",
    "lines-60000-nan-inf-thin": "20526f129c493c9f1309b2f21d52fc06696bfb8274ace9745b2953f62b641519",
    "bars-150-min-value": "82ecff63a02d0fea85cefcaf091a8807420ffc8a067a27c51a24b5d0c9abae1e",
    "bars-150-nan-inf": "2b0534f1dd896e510b578342f2152cf7f1054e7f2f5d118846a03301f8a4dc5b",
    "bars-40000-nan-inf": "554c51185013d62e47ec11119d805c5f60676f50a7d9de813d9264ddf14a68c1",
    "bars-40000-min-value": "24dc944521db451fa1a5d2089b8a2f54f2f8499b855791729533cb30a062eb36",
    "y-fixed-both": "2f7f6b5bc579e9ac29847df7ef941145408337436845884c6c6c548202e6b181",
    "y-fixed-lo": "1609825920df3b20e5fe17d8e52764aafd8c02dc080d877f9d3c7836420840b6",
    "y-fixed-hi": "79d8d1eda367667bb0ba2d22fc5a5ebcee2e76c998e19f5b2558335c22435d0e",
    "y-fixed-lo-above-data": "62f398f65d8869617b6061a1b62fb20efa925b07315988a9320fcbb594daf864",
    "y-pinned": "6e96f42e5239e2beaa30d8acf565c8ae004100a41855cb0476de669f585f952a",
    "y-linked": "fee6b641544fea2c66036c72f60bbbf30b6f9403b6bfa454d234253e082f38dd",
    "subplot-cell": "43f53f14a85809ff0683faefb4fec756879f34ab70aea4fceb299f37da24957d",
    "subplot-grid": "5cd77dcc58e64e16f615eefc816a4ebc6452e250639f075c8979f98ac2823cfa",
    "subplot-grid-cell": "849e43fab473122f0e971b31d5e9c88208a577983e6a80006d2734f52d52f8fd",
    "x-limits-narrow": "1aeb43f86236c1b85c7e275b3a121ba2d9fd0884ede48aebbb887b7acdf63998",
    "x-limits-wide": "6b442e2addc1e35f70785705f1aa10ce8e54aa6f0e1e5f109546bc1e7eb1d630",
    "x-limits-beyond-data": "8f8b8c22b9b948e90e717e0345eca6ff5589868ab021799574a2fbb9fb741550",
    "live-update": "f0137ba930079914a14fa5c9d52b5900691e12da4494aa73ec53c9864322dc15",
    "dates-sorted": "32872469e9e161443207f74f99b84d75f0ce66768b0e785d2a741aa23b1cc876",
    "dates-duplicates": "01b40e7cd47db00537ec1c777408badc1d0b16e62e153bac4b666ab227c577a6",
    "dates-reversed": "0c95e2a417513d8d87755aa6503218a34c3983f016d5040a7de604d7ea496c8d",
    "dates-shuffled": "3fd602c62b79d8fe1c4857c31b4828c865c26ae99903e69595b60479bce2dd76",
    "dates-shuffled-duplicates": "5acea87fa3a7633a92fddc3112a73144e993f2e23428f92fb39b9c36a2acc0f4",
}


@pytest.mark.parametrize("build", CHARTS)
def test_frame_is_unchanged(request, build):
    plotter, arrays, cell = setup(build)
    frame, width, height, digest = hashed_frame(plotter, *cell)
    assert frame.size == width * height * 4
    assert digest == DIGESTS[request.node.callspec.id]
