"""DatetimeVector from and back to a million datetimes, against the same
conversions in a Python loop."""

import datetime as dt

from harness import compare, cpython, emit, wanted
from python_floors import aware_datetimes, calendar_fields, nanoseconds_since_epoch

import quintarel

N = 1_000_000
EPOCH = dt.datetime(2024, 1, 1, tzinfo=dt.timezone.utc)
STEP = dt.timedelta(seconds=1, microseconds=1)


def main():
    dates = [EPOCH + i * STEP for i in range(N)]
    vector = quintarel.DatetimeVector(dates)
    rows = []
    if wanted(per_cpython=False):
        rows.append(compare("DatetimeVector(list of datetimes)", f"{N:,}", lambda: quintarel.DatetimeVector(dates),
                            lambda: nanoseconds_since_epoch(dates), "calendar.timegm of the fields, in Python",
                            number=1, repeat=3))
    if wanted(per_cpython=True):
        fields = calendar_fields(dates)
        if aware_datetimes(fields) != list(vector):
            raise SystemExit("the Python loop makes other dates than list(DatetimeVector)")
        rows.append(compare(f"list(DatetimeVector) [{cpython()}]", f"{N:,}", lambda: list(vector),
                            lambda: aware_datetimes(fields), "datetime(...).replace(tzinfo=utc), Python loop",
                            number=1, repeat=3, goal="<= 1.2"))
    emit(rows)


if __name__ == "__main__":
    main()
