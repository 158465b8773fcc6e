"""The date floors: the same conversions done in a plain Python loop."""

import calendar
import datetime as dt

UTC = dt.timezone.utc


def nanoseconds_since_epoch(dates):
    """What DatetimeVector keeps of each datetime: its fields read as UTC."""
    return [
        calendar.timegm((d.year, d.month, d.day, d.hour, d.minute, d.second)) * 1_000_000_000
        + d.microsecond * 1000
        for d in dates
    ]


def calendar_fields(dates):
    """The calendar values a date leaving the module is made from, as gmtime would give them."""
    return [(d.year, d.month, d.day, d.hour, d.minute, d.second, d.microsecond) for d in dates]


def aware_datetimes(fields):
    """A naive datetime from the fields, then made aware: the two steps per date."""
    return [dt.datetime(*f).replace(tzinfo=UTC) for f in fields]
