"""Deleting a slice of StringVector and DatetimeVector, against the same on a
Python list holding the same items."""

import datetime as dt
import time

from harness import emit, row

import quintarel

N = 200_000
EPOCH = dt.datetime(2024, 1, 1, tzinfo=dt.timezone.utc)


def deletion_time(make):
    """Seconds of `del items[::2]` alone, on a fresh copy made untimed."""
    items = make()
    start = time.perf_counter()
    del items[::2]
    return time.perf_counter() - start


def main():
    kinds = [
        ("StringVector", quintarel.StringVector, [f"label {i}" for i in range(N)]),
        ("DatetimeVector", quintarel.DatetimeVector, [EPOCH + dt.timedelta(seconds=i) for i in range(N)]),
    ]
    rows = []
    for name, vector_class, items in kinds:
        vector = vector_class(items)
        ours, floor = [], []
        # Alternated, so that drift hits both alike.
        for _ in range(5):
            ours.append(deletion_time(lambda: vector_class(vector)))
            floor.append(deletion_time(lambda: list(items)))
        rows.append(row(f"del {name}[::2]", f"{N:,}", ours, floor, "del list[::2], same items"))
    emit(rows)


if __name__ == "__main__":
    main()
