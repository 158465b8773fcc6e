"""DatetimeVector from and back to a million datetimes."""

import datetime as dt

from harness import compare, emit

import quintarel

N = 1_000_000
EPOCH = dt.datetime(2024, 1, 1, tzinfo=dt.timezone.utc)
STEP = dt.timedelta(seconds=1)


def build_in_python():
    return [EPOCH + i * STEP for i in range(N)]


def main():
    dates = build_in_python()
    vector = quintarel.DatetimeVector(dates)
    rows = [
        compare("DatetimeVector(list of datetimes)", f"{N:,}", lambda: quintarel.DatetimeVector(dates),
                lambda: list(dates), "list(...) of the same datetimes", number=1, repeat=5),
        compare("DatetimeVector(list of datetimes)", f"{N:,}", lambda: quintarel.DatetimeVector(dates),
                build_in_python, "building the datetimes in Python", number=1, repeat=5),
        compare("list(DatetimeVector)", f"{N:,}", lambda: list(vector), build_in_python,
                "building the datetimes in Python", number=1, repeat=5,
                note="each read looks up datetime.timezone.utc"),
    ]
    emit(rows)


if __name__ == "__main__":
    main()
