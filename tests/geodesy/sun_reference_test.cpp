// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's events against an outside reference: PyEphem (Debian package python3-ephem), on a
// seeded table of places up to 65 degrees of latitude and days from 1900 to 2100, the polar
// days and nights at 78.5 degrees north, and the edges of the seasons from 64 to 72 degrees
// north and south: the days around the first and last of the midnight sun, of the polar night
// and of the nights that stay in civil twilight.
//
// From ephem's altitude of the sun's centre, its refraction off, the script finds the crossings
// of the same altitudes in the same day: -0:50 for sunrise and sunset, -6 for civil dawn and
// dusk (tests/geodesy/sun_reference.py). On the seeded table the times the answer shows, to the
// nearest minute, must be within a minute of ephem's time to the nearest minute, and the
// azimuths within a degree. At the edges the sun may stay above or below an altitude for only
// minutes, where a thousandth of a degree of its altitude moves a crossing by a minute or makes
// or unmakes one: there a crossing 20 minutes or more from the crossings before and after it
// (the sun stays that long on either side of the altitude) must be within a minute of ephem's,
// unrounded, and its azimuth within a degree; a nearer one is not compared. Where ephem has no
// crossing in that half of the day, there must be none where the sun passes at least CLEAR_DEG
// clear of the altitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/grid_locator.h"
#include "geodesy/sun.h"
#include "process/program_on_path.h"

namespace qeltra {
namespace {

#ifndef _WIN32  // ephem runs on the Linux system only: see the test

// The shortest stay of the sun on either side of an altitude, in minutes, around the crossings
// compared at the edges, and how near the sun may pass an altitude that ephem has it not
// cross, in degrees, for ours to be held to none: some times the error of the sun's altitude.
constexpr double SHORTEST_STAY_MINUTES = 20;
constexpr double CLEAR_DEG = 0.005;

// A place (on the seeded table by tenths of a degree of each axis, as the answer shows a place)
// and a day.
struct Day {
    double lat;
    double lon;
    CalendarDate date;
    bool edge = false;  // of a season, held to the edges' rules
};

// The seeded table: the raw words of a Mersenne twister, which the standard fixes, mapped to
// places and days by hand, so that every standard library makes the same table.
std::vector<Day> table_of_days() {
    std::mt19937 words(20260621);
    const auto below = [&words](std::uint32_t n) { return static_cast<int>(words() % n); };
    std::vector<Day> days;
    for (int i = 0; i < 160; ++i) {
        const double lat = (below(1301) - 650) / 10.0;
        const double lon = (below(3600) - 1800) / 10.0;
        const CalendarDate date{1900 + below(201), 1 + below(12), 1 + below(28)};
        days.push_back({lat, lon, date});
    }
    // The edges: 65 degrees at the solstices, where twilight lasts all night or the day is
    // shortest, both sides of the date line, the equator at an equinox.
    for (const double lat : {65.0, -65.0}) {
        for (const double lon : {-179.9, 0.0, 179.9}) {
            days.push_back({lat, lon, {2026, 6, 21}});
            days.push_back({lat, lon, {2026, 12, 21}});
        }
    }
    days.push_back({0.0, 0.0, {2026, 3, 20}});
    // The polar pairs.
    days.push_back({78.5, 15.0, {2026, 6, 21}});
    days.push_back({78.5, 15.0, {2026, 12, 21}});
    return days;
}

CalendarDate day_after(CalendarDate date) {
    ++date.day;
    if (!is_sun_date(date)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

bool same_kinds(const SunDay& a, const SunDay& b) {
    return a.dawn.kind == b.dawn.kind && a.rise.kind == b.rise.kind && a.set.kind == b.set.kind &&
           a.dusk.kind == b.dusk.kind;
}

// The edges of the seasons: at each latitude, north and south, over one year, every day whose
// events are of other kinds than the day before (a rise where there was none, none where there
// was one), with the two days before and the one after it; the longitudes and years vary from
// latitude to latitude. And the last day of the midnight sun at PP96OL37 in 1976, when the sun
// sets at 14:33 UTC for half an hour, with the days either side.
void add_edge_days(std::vector<Day>& days) {
    const double latitudes[] = {64.0, 66.0, 67.5, 69.0, 70.5, 72.0};
    const double longitudes[] = {-150.3, 15.0, 139.2, -70.6};
    const int years[] = {1900, 1976, 2026, 2100};
    std::size_t which = 0;
    for (const double north : latitudes) {
        for (const double lat : {north, -north}) {
            const double lon = longitudes[which % std::size(longitudes)];
            const int year = years[(which / 2 + which) % std::size(years)];
            ++which;
            std::vector<CalendarDate> dates;
            std::vector<SunDay> events;
            for (CalendarDate date{year, 1, 1}; date.year == year; date = day_after(date)) {
                dates.push_back(date);
                events.push_back(sun_day(date, lat, lon));
            }
            std::size_t next = 0;  // the first date not yet taken
            for (std::size_t n = 1; n < dates.size(); ++n) {
                if (same_kinds(events[n], events[n - 1])) {
                    continue;
                }
                for (std::size_t m = std::max(next, n < 2 ? 0 : n - 2);
                     m <= std::min(n + 1, dates.size() - 1); ++m) {
                    days.push_back({lat, lon, dates[m], true});
                    next = m + 1;
                }
            }
        }
    }
    const CellCentre place = cell_centre("PP96OL37");
    for (const int day : {5, 6, 7}) {
        days.push_back({place.lat, place.lon, {1976, 7, day}, true});
    }
}

// The first interpreter that can import ephem: the one CMake found, then Debian's own.
std::optional<std::string> python_with_ephem() {
    for (const std::string& python :
         {std::string(QELTRA_PYTHON), std::string("/usr/bin/python3")}) {
        if (python.empty() || !test::find_on_path(python)) {
            continue;
        }
        const process::Result result = test::run_tool(python, {python, "-c", "import ephem"});
        if (result.ending == process::Ending::exited && result.code == 0) {
            return python;
        }
    }
    return std::nullopt;
}

std::int64_t nearest_minute(double minutes) {
    return static_cast<std::int64_t>(std::floor(minutes + 0.5));
}

// One event against ephem's word for it: "minutes azimuth stretch", "above margin" or "below
// margin"; true when it was compared.
bool expect_event(const SunEvent& event, std::istringstream& reference, bool edge,
                  const std::string& what) {
    std::string word;
    double number = 0;
    if (!(reference >> word >> number)) {
        ADD_FAILURE() << what << ": ephem's line ends";
        return false;
    }
    if (word == "above" || word == "below") {
        if (edge && number < CLEAR_DEG) {
            return false;
        }
        EXPECT_EQ(event.kind,
                  word == "above" ? SunEvent::Kind::stays_above : SunEvent::Kind::stays_below)
            << what << ", " << number << " deg clear";
        return true;
    }
    const double minutes = std::stod(word);
    const double azimuth = number;
    double stretch = 0;
    if (!(reference >> stretch)) {
        ADD_FAILURE() << what << ": ephem's line ends";
        return false;
    }
    if (edge && stretch < SHORTEST_STAY_MINUTES) {
        return false;
    }
    EXPECT_EQ(event.kind, SunEvent::Kind::at) << what << ": ephem has " << word;
    if (event.kind != SunEvent::Kind::at) {
        return true;
    }
    if (edge) {
        EXPECT_LE(std::fabs(event.minutes - minutes), 1.0)
            << what << ": " << event.minutes << " against " << minutes;
    } else {
        EXPECT_LE(std::llabs(nearest_minute(event.minutes) - nearest_minute(minutes)), 1)
            << what << ": " << event.minutes << " against " << minutes;
    }
    const double shown = std::floor(event.azimuth + 0.5);
    EXPECT_LE(std::fabs(std::remainder(shown - azimuth, 360.0)), 1.0)
        << what << ": " << event.azimuth << " against " << azimuth;
    return true;
}

#endif

TEST(SunReference, EventsAgreeWithEphem) {
#ifdef _WIN32
    GTEST_SKIP() << "ephem is a Python module of the Linux system: the native builds compare";
#else
    const std::optional<std::string> python = python_with_ephem();
    if (!python) {
        GTEST_SKIP() << "no Python that can import ephem (Debian package python3-ephem), "
                        "neither "
                     << (std::string(QELTRA_PYTHON).empty() ? std::string("CMake's (none found)")
                                                            : std::string(QELTRA_PYTHON))
                     << " nor /usr/bin/python3";
    }
    std::vector<Day> days = table_of_days();
    add_edge_days(days);
    const std::string input_name = ::testing::TempDir() + "sun_reference_days.txt";
    {
        std::ofstream input(input_name);
        for (const Day& day : days) {
            input << day.lat << " " << day.lon << " " << day.date.year << " " << day.date.month
                  << " " << day.date.day << "\n";
        }
    }
    const process::Result answered =
        test::run_tool(*python, {*python, QELTRA_SUN_REFERENCE_SCRIPT}, input_name);
    std::remove(input_name.c_str());
    ASSERT_EQ(answered.ending, process::Ending::exited) << answered.failure;
    ASSERT_EQ(answered.code, 0);
    std::istringstream lines(answered.output);
    std::size_t compared = 0;
    std::size_t edge_events = 0;  // compared on the edges' days
    for (std::string line; std::getline(lines, line) && compared < days.size(); ++compared) {
        const Day& day = days[compared];
        const SunDay events = sun_day(day.date, day.lat, day.lon);
        std::ostringstream what;
        what << day.lat << " " << day.lon << " " << day.date.year << "-" << day.date.month << "-"
             << day.date.day;
        std::istringstream reference(line);
        for (const auto& [event, name] :
             {std::pair{&events.dawn, " dawn"}, std::pair{&events.rise, " rise"},
              std::pair{&events.set, " set"}, std::pair{&events.dusk, " dusk"}}) {
            if (expect_event(*event, reference, day.edge, what.str() + name) && day.edge) {
                ++edge_events;
            }
        }
    }
    EXPECT_EQ(compared, days.size()) << answered.output;
    // The edges' rules leave out only the crossings of short stays, not the edges' days.
    EXPECT_GT(edge_events, 0U);
#endif
}

}  // namespace
}  // namespace qeltra
