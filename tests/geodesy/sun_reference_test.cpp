// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's events against an outside reference: PyEphem (Debian package python3-ephem), on a
// seeded table of places up to 65 degrees of latitude and days from 1900 to 2100, and the
// polar days and nights at 78.5 degrees north.
//
// ephem finds each crossing of the sun's centre with the same altitudes, its refraction off:
// -0:50 for sunrise and sunset, -6 for civil dawn and dusk (tests/geodesy/sun_reference.py).
// The times the answer shows, to the nearest minute, must be within a minute of ephem's time
// to the nearest minute, and the azimuths within a degree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/sun.h"
#include "process/program_on_path.h"

namespace qeltra {
namespace {

#ifndef _WIN32  // ephem runs on the Linux system only: see the test

// Tenths of a degree of each axis, as the answer shows a place.
struct Day {
    double lat;
    double lon;
    CalendarDate date;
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

// One event against ephem's word for it: "minutes azimuth", "above" or "below".
void expect_event(const SunEvent& event, std::istringstream& reference, const std::string& what) {
    std::string word;
    ASSERT_TRUE(reference >> word) << what;
    if (word == "above" || word == "below") {
        EXPECT_EQ(event.kind,
                  word == "above" ? SunEvent::Kind::stays_above : SunEvent::Kind::stays_below)
            << what;
        return;
    }
    double azimuth = 0;
    ASSERT_TRUE(reference >> azimuth) << what;
    ASSERT_EQ(event.kind, SunEvent::Kind::at) << what << ": ephem has " << word;
    const double minutes = std::stod(word);
    EXPECT_LE(std::llabs(nearest_minute(event.minutes) - nearest_minute(minutes)), 1)
        << what << ": " << event.minutes << " against " << minutes;
    const double shown = std::floor(event.azimuth + 0.5);
    EXPECT_LE(std::fabs(std::remainder(shown - azimuth, 360.0)), 1.0)
        << what << ": " << event.azimuth << " against " << azimuth;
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
    const std::vector<Day> days = table_of_days();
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
    for (std::string line; std::getline(lines, line) && compared < days.size(); ++compared) {
        const Day& day = days[compared];
        const SunDay events = sun_day(day.date, day.lat, day.lon);
        std::ostringstream what;
        what << day.lat << " " << day.lon << " " << day.date.year << "-" << day.date.month << "-"
             << day.date.day;
        std::istringstream reference(line);
        expect_event(events.dawn, reference, what.str() + " dawn");
        expect_event(events.rise, reference, what.str() + " rise");
        expect_event(events.set, reference, what.str() + " set");
        expect_event(events.dusk, reference, what.str() + " dusk");
    }
    EXPECT_EQ(compared, days.size()) << answered.output;
#endif
}

}  // namespace
}  // namespace qeltra
