#!/usr/bin/env python3
"""Writes the shipped standard time table KTIME.DAT (and the empty BABA.DAT).

The figures are a model of typical winning times on good going, not official
data. A standard time is

    base(surface, distance)
      + (course + age group + condition) adjustment x distance / 1000

in tenths of a second, rounded to a tenth:

- base: a typical winning time of a race for horses of three years and up
  at the 5 million yen level (class C1) on an average course, read from the
  reference tables TURF and DIRT below, interpolated linearly between their
  distances;
- course: how much slower (positive) or faster (negative) than the average
  course a course runs, per 1000 m, for each surface (COURSES); the outer
  turf track of course 08 (tag "SO") has its own figure;
- age group and condition: the two halves of the class code ("A" two-year-
  olds ... "D" four-year-olds and up; "1" newcomers ... "7" open races),
  per 1000 m (AGE_GROUPS, CONDITIONS).

The classes of two-year-olds (A1 to A7) and of three-year-old newcomers and
unraced horses (B1, B2) are written only for distances up to 2000 m.
Each line is course (2) + surface tag (2) + distance (4) + class (2) +
minutes (1) + seconds and tenths (3), ended by CR LF; for example
"05S 1600C11350" is course 05, turf, 1600 m, class C1, 1:35.0.

Run from anywhere: python3 data/make_ktime.py
"""

import os

# Typical winning times in seconds, class C1, average course.
TURF = {1000: 57.0, 1200: 69.6, 1400: 82.4, 1600: 95.3, 1800: 108.4,
        2000: 121.4, 2200: 134.3, 2400: 147.3, 2500: 153.9, 2600: 160.6,
        3000: 187.2, 3200: 200.6}
DIRT = {1000: 59.8, 1150: 68.9, 1200: 72.2, 1400: 85.4, 1600: 98.6,
        1700: 105.4, 1800: 112.2, 1900: 118.9, 2000: 125.6, 2100: 132.3,
        2300: 145.6, 2400: 152.3, 2500: 159.0}

# Course: (turf adjustment, dirt adjustment) in tenths per 1000 m, and the
# distances run on each track, by surface tag.
COURSES = {
    "01": {"S ": (5, [1200, 1500, 1800, 2000, 2600]),
           "D ": (3, [1000, 1700, 2400])},
    "02": {"S ": (6, [1200, 1800, 2000, 2600]),
           "D ": (4, [1000, 1700, 2400])},
    "03": {"S ": (3, [1200, 1700, 1800, 2000, 2600]),
           "D ": (3, [1000, 1150, 1700, 2400])},
    "04": {"S ": (-2, [1200, 1400, 1600, 1800, 2000, 2200]),
           "D ": (1, [1200, 1700, 2500])},
    "05": {"S ": (-2, [1400, 1600, 1800, 2000, 2300, 2400, 2500]),
           "D ": (0, [1200, 1400, 1600, 2100])},
    "06": {"S ": (3, [1200, 1600, 1800, 2000, 2200, 2500]),
           "D ": (4, [1200, 1800, 2400])},
    "07": {"S ": (1, [1200, 1700, 1800, 2000, 2500]),
           "D ": (2, [1000, 1700, 2300])},
    "08": {"S ": (-2, [1200, 1400, 1600, 2000]),
           "SO": (-4, [1400, 1600, 1800, 2200, 2400, 3000, 3200]),
           "D ": (-1, [1200, 1400, 1800, 1900])},
    "09": {"S ": (0, [1200, 1400, 1600, 2000, 2200, 2500]),
           "D ": (1, [1200, 1400, 1700, 2000])},
    "10": {"S ": (-1, [1200, 1700, 1800, 2000, 2600]),
           "D ": (0, [1000, 1700, 2400])},
}

# Tenths per 1000 m. Age groups by the class letter (race types 11 to 14).
AGE_GROUPS = {"A": 6, "B": 2, "C": 0, "D": -1}
# Conditions by the class digit: newcomers, unraced, maidens, 5, 9 and 15
# million yen, open.
CONDITIONS = {"1": 14, "2": 14, "3": 8, "4": 0, "5": -4, "6": -7, "7": -10}
# The classes of the class table; C and D have no newcomer, unraced or
# maiden races, so their digits 1 to 4 stand for 5, 9, 15 million and open.
CLASSES = ["A1", "A2", "A3", "A4", "A5", "A6", "A7",
           "B1", "B2", "B3", "B4", "B5", "B6", "B7",
           "C1", "C2", "C3", "C4",
           "D1", "D2", "D3", "D4"]
# The condition of each class digit, for the letters C and D.
OLDER_CONDITIONS = {"1": "4", "2": "5", "3": "6", "4": "7"}

YOUNG_CLASSES = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1", "B2"}
YOUNG_MAX_DISTANCE = 2000


def base_seconds(table, distance):
    points = sorted(table)
    if distance in table:
        return table[distance]
    lower = max(d for d in points if d < distance)
    upper = min(d for d in points if d > distance)
    share = (distance - lower) / (upper - lower)
    return table[lower] + share * (table[upper] - table[lower])


def class_adjustment(code):
    letter, digit = code[0], code[1]
    if letter in "CD":
        digit = OLDER_CONDITIONS[digit]
    return AGE_GROUPS[letter] + CONDITIONS[digit]


def time_text(tenths):
    minutes, rest = divmod(tenths, 600)
    assert 0 <= minutes <= 9
    return "%d%03d" % (minutes, rest)


def lines():
    for course, tracks in COURSES.items():
        for tag in ("S ", "SO", "D "):
            if tag not in tracks:
                continue
            course_adjustment, distances = tracks[tag]
            table = DIRT if tag == "D " else TURF
            for distance in distances:
                for code in CLASSES:
                    if code in YOUNG_CLASSES and distance > YOUNG_MAX_DISTANCE:
                        continue
                    per_km = course_adjustment + class_adjustment(code)
                    tenths = round(base_seconds(table, distance) * 10 + per_km * distance / 1000)
                    yield "%s%s%04d%s%s" % (course, tag, distance, code, time_text(tenths))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "KTIME.DAT"), "wb") as out:
        for line in lines():
            out.write(line.encode("ascii") + b"\r\n")
    with open(os.path.join(here, "BABA.DAT"), "wb"):
        pass


if __name__ == "__main__":
    main()
