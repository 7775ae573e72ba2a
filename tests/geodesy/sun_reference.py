# SPDX-License-Identifier: GPL-3.0-or-later
"""The sun's events by PyEphem, the reference of tests/geodesy/sun_reference_test.cpp.

Standard input: one place and day a line, "lat lon year month day", degrees North and East.
Standard output: one line each, the four events of the place's day, dawn, rise, set and dusk:
"minutes azimuth" (UTC minutes from 00:00 of the date, degrees east of north at that moment),
or "above" or "below" where the sun stays above or below the altitude all day. Each event is
the crossing nearest the place's mean noon before it (dawn, rise) or after it (set, dusk), as
Qeltra counts a day.

The altitudes are those of the centre of the sun with no refraction of ephem's own: -0:50 for
rise and set (the upper limb on the horizon with the standard refraction) and -6 for civil
dawn and dusk. Exit status 77 when ephem cannot be imported.
"""

import sys

try:
    import ephem
except ImportError:
    sys.exit(77)

EVENTS = (("-6", "previous_rising"), ("-0:50", "previous_rising"),
          ("-0:50", "next_setting"), ("-6", "next_setting"))


def event(observer, sun, horizon, method, midnight):
    observer.horizon = horizon
    try:
        moment = getattr(observer, method)(sun, use_center=True)
    except ephem.AlwaysUpError:
        return "above"
    except ephem.NeverUpError:
        return "below"
    at = ephem.Observer()
    at.lat, at.lon, at.elevation, at.pressure = observer.lat, observer.lon, 0, 0
    at.date = moment
    sun.compute(at)
    return f"{(moment - midnight) * 1440:.4f} {float(sun.az) * 180 / ephem.pi:.4f}"


def main():
    sun = ephem.Sun()
    for line in sys.stdin:
        words = line.split()
        if len(words) != 5:
            continue
        lat, lon = float(words[0]), float(words[1])
        midnight = ephem.Date(f"{words[2]}/{words[3]}/{words[4]} 00:00:00")
        answers = []
        for horizon, method in EVENTS:
            observer = ephem.Observer()
            observer.lat, observer.lon = f"{lat:.6f}", f"{lon:.6f}"
            observer.elevation, observer.pressure = 0, 0
            observer.date = ephem.Date(midnight + 0.5 - lon / 360)
            answers.append(event(observer, sun, horizon, method, midnight))
        print(" ".join(answers))


main()
