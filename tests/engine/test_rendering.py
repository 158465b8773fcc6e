"""What the stand-in engine draws: pixel properties of the frames it renders."""

import datetime as dt

import numpy as np
import pytest

import quintarel

UP = [0.0, 1.0, 0.0, 1.0]
DOWN = [1.0, 0.0, 0.0, 1.0]
BLUE = [0.0, 0.0, 1.0, 1.0]
WHITE = (255, 255, 255, 255)


def grab(plotter, *cell):
    frame, width, height = plotter._grab_frame_buffer(*cell)
    return frame.reshape(height, width, 4)


def bare(width=100, height=100, **kwargs):
    """A plotter whose plot area is the whole frame."""
    return quintarel.Plotter(width, height, width_margin_size=0, height_margin_size=0, **kwargs)


def widest_in_the_middle(widths):
    """Row widths that grow to the middle row, or one beside it, and shrink after it."""
    peak = int(np.argmax(widths))
    return (abs(peak - len(widths) // 2) <= 1 and (np.diff(widths[: peak + 1]) >= 0).all()
            and (np.diff(widths[peak:]) <= 0).all() and widths[0] < widths[peak] > widths[-1])


def painted(image, colour):
    """Mask of the pixels that have exactly this colour (0..1 components)."""
    rgb = np.round(np.asarray(colour[:3]) * 255).astype(np.uint8)
    return (image[..., :3] == rgb).all(axis=-1)


def rows_of(mask, column):
    return np.flatnonzero(mask[:, column])


def extent_of(mask, column):
    """First painted row and one past the last, in a column."""
    rows = rows_of(mask, column)
    return rows.min(), rows.max() + 1


def float32_array(*values):
    return np.array(values, dtype=np.float32)


def candles(plotter, o, h, l, c, **kwargs):
    arrays = [np.asarray(a, dtype=np.float32) for a in (o, h, l, c)]
    plotter.candlestick(*arrays, up_color=UP, down_color=DOWN, **kwargs)
    return arrays


def y_row(value, lo, hi, height=100):
    """The pixel row of a value in a pane of `height` rows showing lo..hi."""
    return (hi - value) / (hi - lo) * height


class TestBackground:
    @pytest.mark.parametrize(
        ("kwargs", "background", "expected"),
        [
            pytest.param({}, None, WHITE, id="light"),
            pytest.param({"color_mode": "dark"}, None, (30, 30, 34, 255), id="dark"),
            pytest.param({}, [0.0, 0.0, 1.0], (0, 0, 255, 255), id="set-rgb"),
            pytest.param({"color_mode": "dark"}, [1.0, 0.0, 0.0, 0.5], (255, 0, 0, 128), id="set-with-alpha"),
            pytest.param({}, [1.0, 0.0], WHITE, id="too-short-is-ignored"),
        ],
    )
    def test_corners_show_the_background(self, kwargs, background, expected):
        p = quintarel.Plotter(200, 150, **kwargs)
        candles(p, [1, 3], [4, 4], [0, 0], [3, 1])
        if background is not None:
            p.set_background_color(background)
        image = grab(p)
        for corner in (image[0, 0], image[0, -1], image[-1, 0], image[-1, -1]):
            assert tuple(corner) == expected

    @pytest.mark.parametrize(
        ("colour", "expected"),
        [
            pytest.param([0.0, 0.0, 1.0, 0.5], (127, 127, 255, 255), id="blends-by-alpha"),
            pytest.param([0.0, 0.0, 1.0], (0, 0, 255, 255), id="missing-alpha-is-opaque"),
            pytest.param([0.0, 0.0, 1.0, 1.0, 0.0], (0, 0, 255, 255), id="extra-component-ignored"),
            pytest.param([1.0, 0.0], (8, 153, 129, 255), id="too-short-gives-default"),
        ],
    )
    def test_series_colour(self, colour, expected):
        p = bare()
        p.set_y_axis_settings(show_gridline=False)
        p.set_x_axis_settings(show_gridline=False)
        p.bar(float32_array(1), color=colour)
        assert tuple(grab(p)[90, 50]) == expected

    def test_text_and_interactive_settings_leave_the_frame_unchanged(self):
        p = quintarel.Plotter(200, 150)
        candles(p, [1, 3], [4, 4], [0, 0], [3, 1])
        before = grab(p)
        p.set_title("Title")
        p.set_x_label("x")
        p.set_y_label("y")
        p.set_legend(quintarel.StringVector(["a"]))
        p.set_crosshair_settings(on=True, line_color=[1.0, 0.0, 0.0, 1.0])
        p.set_hover_value_settings(background_color=[1.0, 0.0, 0.0, 1.0])
        p.set_draw_line_settings(linewidth=5.0)
        p.set_camera_settings(wheel_speed=1.0)
        assert np.array_equal(grab(p), before)

    @pytest.mark.parametrize("series", ["candlestick", "line", "bar", "scatter"])
    def test_frame_smaller_than_its_margins_is_all_background(self, series):
        p = quintarel.Plotter(40, 30)  # margins of 50 and 25 leave no plot area
        y = float32_array(1, 2, 3)
        labels = quintarel.StringVector(["a", "b", "c"])
        {
            "candlestick": lambda: p.candlestick(y, y, y, y, labels),
            "line": lambda: p.line(y, labels),
            "bar": lambda: p.bar(y, labels),
            "scatter": lambda: p.scatter(labels, y),
        }[series]()
        p.set_x_limits(1, "c")
        assert (grab(p) == WHITE).all()


class TestCandlesticks:
    def test_rising_and_falling_candles_take_their_colours(self):
        p = bare()
        candles(p, [1, 3], [3.5, 3.5], [0.5, 0.5], [3, 1])
        image = grab(p)
        lo, hi = 0.5 - 0.15, 3.5 + 0.15  # the data's range and a 5% pad
        up_top, up_bottom = extent_of(painted(image, UP), 25)
        down_top, down_bottom = extent_of(painted(image, DOWN), 75)
        for top, bottom in ((up_top, up_bottom), (down_top, down_bottom)):
            assert abs(top - y_row(3.5, lo, hi)) <= 1  # the wick reaches the high
            assert abs(bottom - y_row(0.5, lo, hi)) <= 1  # and the low
        assert not painted(image, DOWN)[:, :50].any()
        assert not painted(image, UP)[:, 50:].any()

    @pytest.mark.parametrize(
        ("mode", "wick", "caps"),
        [
            pytest.param("full", True, True, id="full"),
            pytest.param("no_caps", True, False, id="no-caps"),
            pytest.param("body_only", False, False, id="body-only"),
        ],
    )
    def test_mode_draws_body_wick_and_caps(self, mode, wick, caps):
        p = bare()
        candles(p, [1], [4], [0], [3], mode=mode, cap_width_ratio=0.5)
        up = painted(grab(p), UP)
        lo, hi = -0.2, 4.2
        centre = 50
        above_body = int(y_row(3.5, lo, hi))
        top = int(round(y_row(4, lo, hi)))
        assert up[int(y_row(2, lo, hi)), 20:80].all()  # the body, 0.75 of the slot
        assert up[above_body, centre] == wick
        assert not up[above_body, centre + 3]
        assert up[top, centre + 10] == caps  # the cap: half the body's width
        assert not up[top, centre + 20]

    @pytest.mark.parametrize(
        ("mode", "row"), [pytest.param("line_open", 5, id="open"), pytest.param("line_close", 95, id="close")]
    )
    def test_line_modes_draw_a_line_through_opens_or_closes(self, mode, row):
        p = bare()
        # falling candles: the line still takes the up colour
        candles(p, [4, 5, 5], [9, 9, 9], [0, 0, 0], [3, 1, 1], mode=mode)
        image = grab(p)
        assert not painted(image, DOWN).any()
        rows = rows_of(painted(image, UP), 50)
        assert 1 <= len(rows) <= 2 and abs(rows.mean() - row) <= 1

    @pytest.mark.parametrize(
        "bad", [pytest.param(np.nan, id="nan"), pytest.param(np.inf, id="inf"), pytest.param(-np.inf, id="minus-inf")]
    )
    def test_candle_with_a_value_that_is_not_finite_is_skipped(self, bad):
        p = bare(90, 100)
        candles(p, [1, 1, 1], [3, bad, 3], [0, 0, 0], [2, 2, 2])
        up = painted(grab(p), UP)
        assert up[:, 15].any() and up[:, 75].any()
        assert not up[:, 30:60].any()

    def test_arrays_of_different_lengths_are_drawn_up_to_the_shortest(self):
        longer, shorter = bare(), bare()
        candles(longer, [1, 2, 3], [4, 4, 4], [0, 0, 0], [2, 3])
        candles(shorter, [1, 2], [4, 4], [0, 0], [2, 3])
        assert np.array_equal(grab(longer), grab(shorter))

    def test_change_in_place_shows_in_the_next_frame(self):
        p = bare()
        o, h, l, c = candles(p, [1, 1], [3, 3], [0, 0], [2, 2])
        p.set_y_limits(0, 10)
        assert not painted(grab(p), DOWN).any()
        c[1] = 0.5  # the second candle now falls
        image = grab(p)
        assert painted(image, DOWN)[:, 75].any()
        assert painted(image, UP)[:, 25].any()


class TestLayout:
    def test_subplot_region_is_that_part_of_the_whole_frame(self):
        p = quintarel.Plotter(200, 100, width_margin_size=10, height_margin_size=5)
        p.add_subplot(0, 0, 1, 2)
        candles(p, [1, 2], [3, 3], [0, 0], [2, 1])
        p.add_subplot(1, 1, 1, 1)
        p.set_active_subplot(1, 1)
        p.line(float32_array(1, 3, 2), color=BLUE, width=1.0)
        whole = grab(p)
        assert grab(p, 1, 1).shape == (50, 100, 4)
        assert np.array_equal(grab(p, 1, 1), whole[50:, 100:])
        assert np.array_equal(grab(p, 0, 1), whole[:50, :])
        assert painted(whole[50:, 100:], BLUE).any()
        assert not painted(whole[50:, :100], BLUE).any()

    def test_linked_pane_stands_under_the_main_pane_by_its_proportion(self):
        p = bare()
        candles(p, [1], [3], [0], [2])
        p.add_linked_subplot(0.5)
        p.bar(float32_array(5), linked_subplot_idx=1, color=BLUE)
        image = grab(p)
        assert painted(image, UP)[:, 50].any() and painted(image, BLUE)[:, 50].any()
        assert rows_of(painted(image, UP), 50).max() < 50
        assert rows_of(painted(image, BLUE), 50).min() >= 50
        p.resize_linked_subplots([3.0, 1.0])
        assert rows_of(painted(grab(p), BLUE), 50).min() >= 75

    def test_resize_changes_the_frame_size(self):
        p = bare()
        p.resize(120, 80)
        frame, width, height = p._grab_frame_buffer()
        assert (width, height, frame.size) == (120, 80, 120 * 80 * 4)

    @pytest.mark.parametrize(
        ("axis_right", "axis_column"), [pytest.param(True, 149, id="right"), pytest.param(False, 50, id="left")]
    )
    def test_y_axis_stands_on_the_side_asked_for(self, axis_right, axis_column):
        p = quintarel.Plotter(200, 100, axis_right=axis_right, height_margin_size=0)
        candles(p, [1], [3], [0], [2])
        image = grab(p)
        other_column = 199 - axis_column
        assert tuple(image[30, axis_column]) == (64, 64, 64, 255)
        assert tuple(image[30, other_column]) != (64, 64, 64, 255)

    @pytest.mark.parametrize(
        ("call", "error"),
        [
            pytest.param(lambda p: p._grab_frame_buffer(row=0), ValueError, id="grab-row-only"),
            pytest.param(lambda p: p._grab_frame_buffer(col=0), ValueError, id="grab-col-only"),
            pytest.param(lambda p: p._grab_frame_buffer(1, 1), IndexError, id="grab-empty-cell"),
            pytest.param(lambda p: p.add_subplot(0, 1, 0, 1), ValueError, id="zero-row-span"),
            pytest.param(lambda p: p.add_subplot(0, 1, 1, -1), ValueError, id="negative-col-span"),
            pytest.param(lambda p: p.add_subplot(0, 0, 2, 1), ValueError, id="overlap"),
            pytest.param(lambda p: p.set_active_subplot(0, 5), IndexError, id="activate-empty-cell"),
        ],
    )
    def test_layout_errors(self, call, error):
        p = bare()
        p.add_subplot(0, 0, 1, 1)
        p.add_subplot(1, 0, 1, 1)
        with pytest.raises(error):
            call(p)


class TestAxes:
    @pytest.mark.parametrize(
        ("limits", "row"),
        [
            pytest.param((0, 10), 50, id="0-10"),
            pytest.param((0, 20), 75, id="0-20"),
            pytest.param((-10, 10), 25, id="-10-10"),
        ],
    )
    def test_y_limits_move_a_line(self, limits, row):
        p = bare()
        p.line(float32_array(5, 5, 5), color=BLUE, width=1.0)
        p.set_y_limits(*limits)
        rows = rows_of(painted(grab(p), BLUE), 50)
        assert len(rows) == 1 and abs(rows[0] - row) <= 1

    def test_one_fixed_end_keeps_the_other_fitted(self):
        p = bare()
        p.line(float32_array(0, 10), color=BLUE, width=1.0)
        p.set_y_limits(max=20)
        _, bottom = extent_of(painted(grab(p), BLUE), 25)
        # fitted low end: 0 less 5% of the span 0..10
        assert abs(bottom - y_row(0, -0.5, 20)) <= 1

    def test_pinned_axis_keeps_its_range_when_the_data_changes(self):
        pinned, free = bare(), bare()
        ys = [float32_array(1, 2, 3), float32_array(1, 2, 3)]
        for p, y in zip((pinned, free), ys):
            p.set_y_axis_settings(show_gridline=False)  # round values move with the range
            p.line(y, color=BLUE, width=1.0)
        pinned.pin_y_axis()
        before = [grab(pinned), grab(free)]
        for y in ys:
            y *= 2  # a fitted range scales along with the data
        assert np.array_equal(grab(free), before[1])
        assert not np.array_equal(grab(pinned), before[0])
        pinned.pin_y_axis(False)
        assert np.array_equal(grab(pinned), before[0])

    def test_linked_y_axes_share_one_range(self):
        p = bare(200, 100)
        p.add_subplot(0, 0, 1, 1)
        p.line(float32_array(1, 1), color=BLUE, width=1.0)
        p.add_subplot(0, 1, 1, 1)
        p.set_active_subplot(0, 1)
        p.line(float32_array(3, 3), color=BLUE, width=1.0)
        image = grab(p)
        assert rows_of(painted(image, BLUE), 50).tolist() == rows_of(painted(image, BLUE), 150).tolist()
        p.link_y_axes()
        image = grab(p)
        low, high = rows_of(painted(image, BLUE), 50), rows_of(painted(image, BLUE), 150)
        # the union of both ranges, each the value less and plus 5%
        assert abs(low.mean() - y_row(1, 0.95, 3.15)) <= 1
        assert abs(high.mean() - y_row(3, 0.95, 3.15)) <= 1

    @pytest.mark.parametrize(
        ("dates", "limits"),
        [
            pytest.param(None, (2, 5), id="positions"),
            pytest.param(quintarel.StringVector(list("abcdefghij")), ("c", "f"), id="labels"),
            pytest.param(
                quintarel.DatetimeVector([dt.datetime(2024, 1, d) for d in range(1, 11)]),
                (dt.datetime(2024, 1, 2, 12), dt.datetime(2024, 1, 6, 12)),
                id="dates",
            ),
        ],
    )
    def test_x_limits_clip_the_view(self, dates, limits):
        rng = np.random.default_rng(5)
        close = rng.uniform(1, 9, 10).astype(np.float32)
        o, h, l = close - 0.5, close + 1, close - 1
        clipped, cut = bare(), bare()
        candles(clipped, o, h, l, close, dates=dates)
        clipped.set_x_limits(*limits)
        candles(cut, o[2:6], h[2:6], l[2:6], close[2:6])
        assert np.array_equal(grab(clipped), grab(cut))

    def test_antialiasing_blends_edges_and_keeps_the_frame_size(self):
        def frame(samples):
            p = bare(anti_aliasing_samples=samples)
            p.set_x_axis_settings(show_gridline=False, axis_linewidth=0.0)
            p.set_y_axis_settings(show_gridline=False, axis_linewidth=0.0)
            p.line(float32_array(0, 3, 1, 4), color=BLUE, width=1.0)
            return grab(p)

        def colours(image):
            return {tuple(px) for px in image.reshape(-1, 4)}

        assert colours(frame(0)) == {WHITE, (0, 0, 255, 255)}
        smooth = frame(4)
        assert smooth.shape == (100, 100, 4)
        assert len(colours(smooth)) > 5


class TestSeriesData:
    def test_appending_a_date_shows_one_more_candle(self):
        p = bare()
        dates = quintarel.DatetimeVector([dt.datetime(2024, 1, 1), dt.datetime(2024, 1, 2)])
        candles(p, [1, 1, 1], [3, 3, 3], [0, 0, 0], [2, 2, 2], dates=dates)
        two = painted(grab(p), UP)
        dates.append(dt.datetime(2024, 1, 3))
        three = painted(grab(p), UP)
        assert two[:, 25].any() and two[:, 75].any()
        assert three[:, 17].any() and three[:, 50].any() and three[:, 83].any()

    @pytest.mark.parametrize("bad", [pytest.param(np.nan, id="nan"), pytest.param(np.inf, id="inf")])
    def test_line_breaks_where_a_value_is_not_finite(self, bad):
        p = bare()
        p.line(float32_array(1, 2, 3, bad, 5, 6, 7, 8, 9, 10), color=BLUE, width=1.0)
        blue = painted(grab(p), BLUE)
        assert blue[:, 25].any() and blue[:, 55].any()
        assert not blue[:, 26:45].any()

    def test_bars_stand_on_min_value_or_the_pane_edge(self):
        on_zero, on_edge = bare(), bare()
        on_zero.bar(float32_array(4, 8), color=BLUE, min_value=0)
        on_edge.bar(float32_array(4, 8), color=BLUE)
        top, bottom = extent_of(painted(grab(on_zero), BLUE), 25)
        assert abs(top - y_row(4, -0.4, 8.4)) <= 1
        assert abs(bottom - y_row(0, -0.4, 8.4)) <= 1
        _, bottom = extent_of(painted(grab(on_edge), BLUE), 25)
        assert bottom == 99  # the x axis stands on the last row

    @pytest.mark.parametrize(
        "x",
        [
            pytest.param(np.array([2], dtype=np.int32), id="position"),
            pytest.param(quintarel.StringVector(["c"]), id="label"),
            pytest.param(quintarel.DatetimeVector([dt.datetime(2024, 1, 3)]), id="date"),
        ],
    )
    def test_scatter_x_finds_its_position(self, x):
        p = bare(90, 100)
        labels = quintarel.StringVector(["a", "b", "c"])
        dates = quintarel.DatetimeVector([dt.datetime(2024, 1, d) for d in (1, 2, 3)])
        p.line(float32_array(0, 10, 0), dates=labels)
        p.line(float32_array(0, 10, 0), dates=dates)
        p.scatter(x, float32_array(5), shape="circle", color=BLUE, fixed_size=False, marker_size_free=8)
        columns = np.flatnonzero(painted(grab(p), BLUE).any(axis=0))
        assert columns.min() >= 70 and columns.max() <= 80

    @pytest.mark.parametrize(
        "x",
        [
            pytest.param(quintarel.StringVector(["z"]), id="unknown-label"),
            pytest.param(quintarel.DatetimeVector([dt.datetime(2024, 1, 4)]), id="unknown-date"),
        ],
    )
    def test_scatter_x_without_a_match_is_not_drawn(self, x):
        p = bare()
        p.line(float32_array(0, 10, 0), dates=quintarel.StringVector(["a", "b", "c"]))
        p.line(float32_array(0, 10, 0), dates=quintarel.DatetimeVector([dt.datetime(2024, 1, d) for d in (1, 2, 3)]))
        p.scatter(x, float32_array(5), color=BLUE)
        assert not painted(grab(p), BLUE).any()

    @pytest.mark.parametrize(
        ("shape", "widths_fit"),
        [
            pytest.param("triangle_up", lambda w: (np.diff(w) >= 0).all() and w[0] < w[-1], id="triangle-up"),
            pytest.param("triangle_down", lambda w: (np.diff(w) <= 0).all() and w[0] > w[-1], id="triangle-down"),
            pytest.param("circle", lambda w: widest_in_the_middle(w), id="circle"),
        ],
    )
    def test_marker_shape(self, shape, widths_fit):
        p = bare()
        p.scatter(np.array([0], dtype=np.int32), float32_array(1), shape=shape, color=BLUE, marker_size_fixed=0.3)
        rows = painted(grab(p), BLUE).sum(axis=1)
        drawn = np.flatnonzero(rows)
        assert abs(len(drawn) - 30) <= 1  # a fixed size is a share of the pane's height
        assert widths_fit(rows[drawn])  # row widths from the top down

    def test_free_marker_size_is_in_pixels(self):
        p = bare()
        p.scatter(np.array([0], dtype=np.int32), float32_array(1), color=BLUE, fixed_size=False, marker_size_free=7)
        drawn = np.flatnonzero(painted(grab(p), BLUE).any(axis=1))
        assert len(drawn) == 7


class TestPerColumn:
    """Positions narrower than a pixel are gathered per pixel column."""

    def test_a_column_of_candles_rises_from_its_first_open_to_its_last_close(self):
        # every candle falls, but each opens above the last close: each
        # column of 100 candles rises as a whole
        k = np.arange(10_000, dtype=np.float32)
        o, c = k + 0.5, k
        p = bare()
        candles(p, o, o + 0.1, c - 0.1, c)
        image = grab(p)
        assert painted(image, UP)[:, :-1].any(axis=0).all()  # the y axis stands on the last column
        assert not painted(image, DOWN).any()

    def test_one_high_shows_in_its_column(self):
        n = 1_000_000
        o = np.ones(n, dtype=np.float32)
        h = o + 0.5
        h[654_321] = 100.0
        p = bare()
        candles(p, o, h, o - 0.5, o + 0.25)
        top = painted(grab(p), UP)[:10]
        assert np.flatnonzero(top.any(axis=0)).tolist() == [65]

    @pytest.mark.parametrize("series", ["line", "bar"])
    def test_values_span_their_lowest_to_their_highest_in_each_column(self, series):
        y = np.tile(float32_array(0, 1), 5000)
        p = bare()
        getattr(p, series)(y, color=BLUE, **({"min_value": 0} if series == "bar" else {"width": 1.0}))
        blue = painted(grab(p), BLUE)
        lo, hi = y_row(1, -0.05, 1.05), y_row(0, -0.05, 1.05)
        assert blue[int(lo) + 1 : int(hi) - 1, :-1].all()  # the y axis stands on the last column
