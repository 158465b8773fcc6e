"""Cost of get_toy_candlestick_data per bar, against two floors measured in the same run.

    python bench/toy_data.py [N] [repeats]

Needs the installed module, CMake, a C++ compiler and this source tree. Floors:
- arrays: a plain C++ loop making the same draws into five vectors (toy_floor.cpp), built by
  bench/CMakeLists.txt with the module's build type and the generator's floating-point options;
- dates: a Python loop making each date from its calendar fields, a naive datetime then
  replace(tzinfo=utc), the two steps the module takes per date.

The module makes arrays and dates in one call, so the array part is timed on the module's own
generator source (sample_data/toy_series.cpp), compiled into the same C++ program as the floor,
together with the copy of each series into a new buffer that the module makes for numpy; the
dates part is the rest of the call. Prints figures only; never fails on a time.
"""

import datetime as dt
import gc
import subprocess
import sys
import time

import numpy as np
from build_floor import toy_floor_binary
from harness import cpython, emit, row, wanted
from python_floors import aware_datetimes, calendar_fields

import quintarel

SEED = 12345
START = dt.datetime(2024, 1, 1, tzinfo=dt.timezone.utc)
STEP = dt.timedelta(minutes=1)


def best_of(repeats, run):
    """The shortest of `repeats` runs, in seconds, with the collector off as timeit does."""
    best = float("inf")
    for _ in range(repeats):
        gc.collect()
        gc.disable()
        try:
            start = time.perf_counter()
            run()
            best = min(best, time.perf_counter() - start)
        finally:
            gc.enable()
    return best


def checksum(result):
    keys = ("open", "high", "low", "close", "volume")
    return sum(int(result[key].view(np.uint32).sum(dtype=np.uint64)) for key in keys)


def compiled_parts(n, repeats):
    """(floor seconds, floor checksum, array-part seconds, array-part checksum)"""
    out = subprocess.run([str(toy_floor_binary()), str(n), str(SEED), str(repeats)], capture_output=True, text=True,
                         check=True)
    floor, floor_sum, array_part, array_sum = out.stdout.split()
    return float(floor), int(floor_sum), float(array_part), int(array_sum)


def main():
    as_json = "--json" in sys.argv
    argv = [a for a in sys.argv if not a.startswith("--")]
    n = int(argv[1]) if len(argv) > 1 else 1_000_000
    repeats = int(argv[2]) if len(argv) > 2 else 3
    if n < 1 or repeats < 1:
        sys.exit("N and repeats must be at least 1")
    per_bar = 1e9 / n

    def call():
        return quintarel.get_toy_candlestick_data(n, seed=SEED, start_date=START, time_resolution=STEP)

    fields = calendar_fields(START + i * STEP for i in range(n))
    result = call()
    module_sum, dates_right = checksum(result), result["dates"] == aware_datetimes(fields)
    del result
    floor, floor_sum, array_part, array_sum = compiled_parts(n, repeats)
    whole = best_of(repeats, call)
    dates_floor = best_of(repeats, lambda: aware_datetimes(fields))
    dates_part = whole - array_part
    same = module_sum == array_sum == floor_sum and dates_right

    if as_json:
        note = "" if same else "SERIES DIFFER"
        rows = []
        if wanted(per_cpython=False):
            rows.append(row("get_toy_candlestick_data arrays", f"{n:,}", [array_part], [floor],
                            "plain C++ loop, same draws", note))
        if wanted(per_cpython=True):
            rows.append(row(f"get_toy_candlestick_data dates [{cpython()}]", f"{n:,}", [dates_part], [dates_floor],
                            "datetime(...).replace(tzinfo=utc), Python loop", note, goal="<= 1.3"))
        if wanted(per_cpython=False):
            rows.append(row("get_toy_candlestick_data whole call", f"{n:,}", [whole], [floor + dates_floor],
                            "sum of both floors", note))
        emit(rows)
        return

    print(f"N = {n:,}, best of {repeats}, ns per bar, {cpython()}")
    print(f"  same series from module, its compiled source, the floor: {'yes' if same else 'NO'}")
    print(f"  whole call                                {whole * per_bar:9.1f}")
    print(f"    array part (generator and copies)       {array_part * per_bar:9.1f}")
    print(f"    dates part (whole call - array part)    {dates_part * per_bar:9.1f}")
    print(f"  C++ floor, same draws                     {floor * per_bar:9.1f}")
    print(f"  Python loop, datetime then replace(tzinfo) {dates_floor * per_bar:8.1f}")
    print(f"  array part / C++ floor                    {array_part / floor:9.2f}x")
    print(f"  dates part / Python loop                  {dates_part / dates_floor:9.2f}x")


if __name__ == "__main__":
    main()
