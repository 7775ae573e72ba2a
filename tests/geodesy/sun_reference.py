# SPDX-License-Identifier: GPL-3.0-or-later
"""The sun's events by PyEphem, the reference of tests/geodesy/sun_reference_test.cpp.

Standard input: one place and day a line, "lat lon year month day", degrees North and East.
Standard output: one line each, the four events of the place's day, dawn, rise, set and dusk:
"minutes azimuth stretch" (UTC minutes from 00:00 of the date, degrees east of north at that
moment, and the minutes from the crossing to the nearest other crossing of the same altitude,
before or after it), or "above margin" or "below margin" where there is no such crossing in
that half of the day and the sun is above or below the altitude at its noon, the margin being
how near it comes to the altitude in that half, in degrees.

The day is Qeltra's: from the sun's passage through the meridian below the pole (its
antitransit) before its noon (the transit nearest the place's mean noon) to the one after;
dawn and rise are the crossings upwards between the first and the noon, set and dusk the
crossings downwards between the noon and the second.

The crossings are found from ephem's altitude of the centre of the sun as seen from the place,
refraction off, against the same altitudes: -0:50 for rise and set (the upper limb on the
horizon with the standard refraction) and -6 for civil dawn and dusk. ephem's own rising and
setting search decides from the declination at each step whether the sun crosses at all, and
at the edge of the polar night it has some days' sun, up for 20 minutes and more, never up;
here the altitude is sampled every ten minutes from the noon before to the noon after, with
the highest and lowest altitudes of the sun near its transits and antitransits among the
samples, so that no crossing falls between two samples unseen, and each crossing is found by
bisection to a hundredth of a second.
Exit status 77 when ephem cannot be imported.
"""

import math
import sys

try:
    import ephem
except ImportError:
    sys.exit(77)

LEVELS = (-6.0, -50.0 / 60)
MINUTE = 1 / 1440.0
SAMPLE = 10 * MINUTE
# The sun's highest and lowest altitudes lie within a minute or so of its transits: searched
# for within this many days either side.
EXTREME_WINDOW = 5 * MINUTE
PRECISION = 1e-7  # days, a hundredth of a second


class Sky:
    """The sun's altitude and azimuth, in degrees, at a place."""

    def __init__(self, lat, lon):
        self.observer = ephem.Observer()
        self.observer.lat, self.observer.lon = f"{lat:.6f}", f"{lon:.6f}"
        self.observer.elevation, self.observer.pressure = 0, 0
        self.sun = ephem.Sun()

    def at(self, when):
        self.observer.date = when
        self.sun.compute(self.observer)
        return math.degrees(self.sun.alt), math.degrees(self.sun.az)

    def altitude(self, when):
        return self.at(when)[0]


def extreme(sky, around, highest):
    """The moment of the highest (or lowest) altitude near `around`, by golden section."""
    sign = -1 if highest else 1
    low, high = around - EXTREME_WINDOW, around + EXTREME_WINDOW
    ratio = (math.sqrt(5) - 1) / 2
    a, b = high - ratio * (high - low), low + ratio * (high - low)
    fa, fb = sign * sky.altitude(a), sign * sky.altitude(b)
    while high - low > PRECISION:
        if fa < fb:
            high, b, fb = b, a, fa
            a = high - ratio * (high - low)
            fa = sign * sky.altitude(a)
        else:
            low, a, fa = a, b, fb
            b = low + ratio * (high - low)
            fb = sign * sky.altitude(b)
    return (low + high) / 2


def crossing(sky, level, before, after):
    """The moment between two samples on either side of `level`, by bisection."""
    below_first = sky.altitude(before) < level
    while after - before > PRECISION:
        middle = (before + after) / 2
        if (sky.altitude(middle) < level) == below_first:
            before = middle
        else:
            after = middle
    return (before + after) / 2


def crossings(sky, level, samples):
    """Every crossing of `level` among the samples: (moment, upwards)."""
    found = []
    for (t0, h0), (t1, h1) in zip(samples, samples[1:]):
        if (h0 < level) != (h1 < level):
            found.append((crossing(sky, level, t0, t1), h0 < level))
    return found


def day_events(lat, lon, midnight):
    sky = Sky(lat, lon)
    observer = sky.observer
    sun = sky.sun
    mean_noon = ephem.Date(midnight + 0.5 - lon / 360)
    noon = observer.next_transit(sun, start=ephem.Date(mean_noon - 0.5))
    first = observer.previous_antitransit(sun, start=noon)
    last = observer.next_antitransit(sun, start=noon)
    noon_before = observer.previous_transit(sun, start=first)
    noon_after = observer.next_transit(sun, start=last)
    moments = [noon_before + n * SAMPLE
               for n in range(int((noon_after - noon_before) / SAMPLE) + 1)]
    moments += [noon_after, extreme(sky, first, False), extreme(sky, last, False)]
    highest = extreme(sky, noon, True)
    moments.append(highest)
    samples = sorted((t, sky.altitude(t)) for t in moments)
    answers = []
    for level, upwards, start, end in ((LEVELS[0], True, first, noon),
                                       (LEVELS[1], True, first, noon),
                                       (LEVELS[1], False, noon, last),
                                       (LEVELS[0], False, noon, last)):
        found = crossings(sky, level, samples)
        ours = [n for n, (t, up) in enumerate(found) if up == upwards and start <= t < end]
        if not ours:
            top = sky.altitude(highest)
            if top > level:
                lowest = min([h for t, h in samples if start <= t <= end] +
                             [sky.altitude(start), sky.altitude(end)])
                answers.append(f"above {lowest - level:.4f}")
            else:
                answers.append(f"below {level - top:.4f}")
            continue
        n = ours[-1] if upwards else ours[0]
        moment = found[n][0]
        stretch = min(moment - noon_before, noon_after - moment)
        if n > 0:
            stretch = min(stretch, moment - found[n - 1][0])
        if n + 1 < len(found):
            stretch = min(stretch, found[n + 1][0] - moment)
        azimuth = sky.at(moment)[1]
        answers.append(f"{(moment - midnight) * 1440:.4f} {azimuth:.4f} {stretch * 1440:.1f}")
    return answers


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) != 5:
            continue
        lat, lon = float(words[0]), float(words[1])
        midnight = ephem.Date(f"{words[2]}/{words[3]}/{words[4]} 00:00:00")
        print(" ".join(day_events(lat, lon, midnight)))


main()
