import QtQuick
import QtTest
import zelmora
import TestSupport

// The time-axis rule of the chart page on its own. Times of the table are local times of a summer
// day, so the table holds in every zone whose offset is a whole number of quarter-hours; the cases
// across a change of daylight saving time are written as instants and run in Europe/Paris only.
TestCase {
    id: testCase
    name: "AxisRange"

    RealTimePage.AxisRangeRule {
        id: rule
    }

    readonly property double minute: 60000
    readonly property double quarter: 900000

    // A local time of the test day.
    function at(hours, minutes, seconds) {
        return new Date(2025, 5, 14, hours, minutes, seconds || 0).getTime()
    }

    function text(ms) {
        return new Date(ms).toString()
    }

    function compareRange(range, min, max, step) {
        compare(text(range.min), text(min), "minimum")
        compare(text(range.max), text(max), "maximum")
        compare(range.step / minute, step, "step (minutes)")
    }

    function test_range_data() {
        const never = new Date(1970, 0, 1).getTime()
        return [
            { tag: "no point: the current quarter and 30 minutes", axisMin: never, axisMax: never,
              first: NaN, last: NaN, count: 0, now: at(14, 52, 13.5),
              min: at(14, 45), max: at(15, 15), step: 15 },
            { tag: "no point, now on a quarter", axisMin: at(10, 0), axisMax: at(12, 0),
              first: NaN, last: NaN, count: 0, now: at(15, 0),
              min: at(15, 0), max: at(15, 30), step: 15 },
            { tag: "first point at 14:07", axisMin: never, axisMax: never,
              first: at(14, 7), last: at(14, 7), count: 1, now: at(18, 0),
              min: at(14, 0), max: at(14, 30), step: 15 },
            { tag: "a first point restarts an old range", axisMin: at(9, 0), axisMax: at(12, 0),
              first: at(21, 7), last: at(21, 7), count: 1, now: at(21, 8),
              min: at(21, 0), max: at(21, 30), step: 15 },
            { tag: "a point at 14:31", axisMin: at(14, 0), axisMax: at(14, 30),
              first: at(14, 7), last: at(14, 31), count: 2, now: at(14, 31),
              min: at(14, 0), max: at(14, 45), step: 15 },
            { tag: "a point inside the range keeps it", axisMin: at(14, 0), axisMax: at(14, 45),
              first: at(14, 7), last: at(14, 32), count: 3, now: at(14, 32),
              min: at(14, 0), max: at(14, 45), step: 15 },
            { tag: "over 150 minutes: step 60", axisMin: at(14, 0), axisMax: at(16, 45),
              first: at(14, 0), last: at(16, 40), count: 161, now: at(16, 40),
              min: at(14, 0), max: at(17, 0), step: 60 },
            { tag: "over 300 minutes: step 120", axisMin: at(14, 0), axisMax: at(19, 15),
              first: at(14, 3), last: at(19, 10), count: 300, now: at(19, 10),
              min: at(14, 0), max: at(20, 0), step: 120 },
            { tag: "over 600 minutes: step 180, past midnight", axisMin: at(12, 0), axisMax: at(22, 15),
              first: at(12, 1), last: at(22, 10), count: 300, now: at(22, 10),
              min: at(12, 0), max: at(24, 0), step: 180 },
            { tag: "step 60 aligns to the first point's hour", axisMin: at(14, 15), axisMax: at(17, 15),
              first: at(14, 17, 20), last: at(17, 0, 20), count: 164, now: at(17, 1),
              min: at(14, 0, 20), max: at(18, 0, 20), step: 60 },
            // The page was made while the model already held points: the axis never had a range.
            { tag: "points that the range does not hold", axisMin: never, axisMax: new Date(1980, 1, 1).getTime(),
              first: at(14, 17, 20), last: at(14, 46, 20), count: 30, now: at(14, 47),
              min: at(14, 15), max: at(15, 0), step: 15 }
        ]
    }

    function test_range(row) {
        compareRange(rule.next(row.axisMin, row.axisMax, row.first, row.last, row.count, row.now),
                     row.min, row.max, row.step)
    }

    // Points every minute from 14:17:20, the rule applied at each one as the page applies it.
    function test_minute_points() {
        const first = at(14, 17, 20)
        let min = new Date(1970, 0, 1).getTime()
        let max = min
        const seen = {}
        let firstStep30 = ""
        let firstStep60 = ""
        for (let i = 0; i < 200; ++i) {
            const last = first + i * minute
            const range = rule.next(min, max, first, last, i + 1, last + 1000)
            if (i > 0)
                verify(range.max >= max, "the maximum never moves earlier at " + text(last))
            verify(range.min <= first && range.max >= last, "the range holds the points at " + text(last))
            compare((range.max - range.min) % range.step, 0, "whole steps at " + text(last))
            min = range.min
            max = range.max
            seen[Qt.formatTime(new Date(last), "hh:mm:ss")] = range
            if (range.step === 30 * minute && firstStep30 === "")
                firstStep30 = Qt.formatTime(new Date(last), "hh:mm:ss")
            if (range.step === 60 * minute && firstStep60 === "")
                firstStep60 = Qt.formatTime(new Date(last), "hh:mm:ss")
        }
        compareRange(seen["14:17:20"], at(14, 15), at(14, 45), 15)
        compareRange(seen["14:44:20"], at(14, 15), at(14, 45), 15)
        compareRange(seen["14:45:20"], at(14, 15), at(15, 0), 15)
        compareRange(seen["15:30:20"], at(14, 15), at(15, 45), 15)
        compareRange(seen["15:31:20"], at(14, 0, 20), at(16, 0, 20), 30)
        compare(firstStep30, "15:31:20")
        // 16:31:20 takes the range to 180 minutes; the next refresh takes the 60-minute step.
        compareRange(seen["16:31:20"], at(14, 0, 20), at(17, 0, 20), 30)
        compareRange(seen["16:32:20"], at(14, 0, 20), at(17, 0, 20), 60)
        compare(firstStep60, "16:32:20")
    }

    function test_daylight_saving_data() {
        const utc = (month, day, hours, minutes, seconds) =>
                  Date.UTC(2025, month, day, hours, minutes, seconds || 0)
        return [
            // 30 March: 02:00 CET is 03:00 CEST. 01:47 CET is 00:47 UTC; thirty minutes on is 03:15 CEST.
            { tag: "spring, first point before the change", axisMin: 0, axisMax: 0,
              first: utc(2, 30, 0, 47), last: utc(2, 30, 0, 47), count: 1,
              min: utc(2, 30, 0, 45), max: utc(2, 30, 1, 15), step: 15, maxLocal: "03:15" },
            { tag: "spring, a point after the change", axisMin: utc(2, 30, 0, 45), axisMax: utc(2, 30, 1, 15),
              first: utc(2, 30, 0, 47), last: utc(2, 30, 1, 16), count: 30,
              min: utc(2, 30, 0, 45), max: utc(2, 30, 1, 30), step: 15, maxLocal: "03:30" },
            // 26 October: 03:00 CEST is 02:00 CET again; 02:47 CEST is 00:47 UTC.
            { tag: "autumn, into the repeated hour", axisMin: 0, axisMax: 0,
              first: utc(9, 26, 0, 47), last: utc(9, 26, 0, 47), count: 1,
              min: utc(9, 26, 0, 45), max: utc(9, 26, 1, 15), step: 15, maxLocal: "02:15" },
            // First point at the second 02:17:20 (CET); the minimum goes back 17 minutes, to the
            // second 02:00:20, not to the first one an hour earlier.
            { tag: "autumn, aligned inside the repeated hour", axisMin: utc(9, 26, 1, 15), axisMax: utc(9, 26, 2, 45),
              first: utc(9, 26, 1, 17, 20), last: utc(9, 26, 2, 31, 20), count: 75,
              min: utc(9, 26, 1, 0, 20), max: utc(9, 26, 3, 0, 20), step: 30, maxLocal: "04:00" }
        ]
    }

    function test_daylight_saving(row) {
        if (TestHooks.timeZoneId !== "Europe/Paris")
            skip("written for Europe/Paris; the zone is " + TestHooks.timeZoneId)
        const range = rule.next(row.axisMin, row.axisMax, row.first, row.last, row.count, row.last)
        compareRange(range, row.min, row.max, row.step)
        compare(Qt.formatTime(new Date(range.max), "hh:mm"), row.maxLocal)
    }
}
