// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of qeltra's computations, each beside the outside routine that does the same
// work on the same inputs: Hamlib for the locator and great-circle arithmetic, the C library for
// reading and laying out numbers (Hamlib has nothing of the kind). bench/run pairs them by name,
// qeltra_X with its reference, and reports the time ratio.
//
// Before any timing, main checks that both sides of each pair agree on every input, so that a
// ratio never compares a fast wrong answer with a slow right one.
#include <benchmark/benchmark.h>
#include <hamlib/rotator.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_reading.h"
#include "base/real.h"
#include "geodesy/great_circle.h"
#include "geodesy/locator.h"
#include "reply/reply_writer.h"

namespace {

// North and East positive, as Hamlib takes them; qeltra's locator functions take West
// positive, so their longitude is negated where they are called.
struct Place {
    const char* name;
    double lat;
    double lon;
};

constexpr std::array<Place, 16> PLACES = {{
    {"Boston", 42.3601, -71.0589},
    {"Newington CT", 41.7147, -72.7272},
    {"London", 51.5074, -0.1278},
    {"Reykjavik", 64.1466, -21.9426},
    {"Tokyo", 35.6762, 139.6503},
    {"Sydney", -33.8688, 151.2093},
    {"Cape Town", -33.9249, 18.4241},
    {"Buenos Aires", -34.6037, -58.3816},
    {"Honolulu", 21.3069, -157.8583},
    {"Anchorage", 61.2181, -149.9003},
    {"Nairobi", -1.2921, 36.8219},
    {"Singapore", 1.3521, 103.8198},
    {"McMurdo Station", -77.8419, 166.6863},
    {"Moscow", 55.7558, 37.6173},
    {"Quito", -0.1807, -78.4678},
    {"Perth", -31.9523, 115.8613},
}};

// Words as users type them into BR L and the entry lines.
const std::array<std::string, 16> WORDS = {"42",    "21.5",     "71",    "3.7",   "40",     "30",
                                           "0",     "-33.8688", "151.2", "42.36", "-71.06", "51.5",
                                           "-0.12", "59.99",    "1",     "2"};

// Numbers as the answers show them.
constexpr std::array<qeltra::Real, 16> SHOWN = {
    5265.0F, 3271.68F, 34765.16F, 21603.07F, 53.1F, 233.1F, 42.36F,        -71.06F,
    51.5F,   -0.12F,   71.0F,     3.7F,      21.5F, 42.0F,  1.234568E+07F, 0.5F};

qeltra::Real real_of(double x) {
    return qeltra::store_real(x);
}

// The inputs in the form each side takes, made once, outside the timed loops.
struct Inputs {
    std::vector<qeltra::Real> lat;       // North positive
    std::vector<qeltra::Real> lon_east;  // East positive, for the great circle
    std::vector<qeltra::Real> lon_west;  // West positive, for the locator
    std::vector<std::string> locators;   // each place's 6-character locator, from Hamlib
};

const Inputs& inputs() {
    static const Inputs made = [] {
        Inputs in;
        for (const Place& place : PLACES) {
            in.lat.push_back(real_of(place.lat));
            in.lon_east.push_back(real_of(place.lon));
            in.lon_west.push_back(real_of(-place.lon));
            std::array<char, 16> locator{};
            if (longlat2locator(place.lon, place.lat, locator.data(), 3) != RIG_OK) {
                std::fprintf(stderr, "Hamlib gives no locator for %s\n", place.name);
                std::exit(EXIT_FAILURE);
            }
            in.locators.emplace_back(locator.data());
        }
        return in;
    }();
    return made;
}

std::string libc_layout(qeltra::Real x) {
    std::array<char, 32> text{};
    const int n = std::snprintf(text.data(), text.size(), "%.7G", static_cast<double>(x));
    return {text.data(), static_cast<std::size_t>(n)};
}

struct HamlibPaths {
    double short_km;
    double short_az;
    double long_km;
    double long_az;
};

HamlibPaths hamlib_paths(const Place& from, const Place& to) {
    HamlibPaths paths{};
    qrb(from.lon, from.lat, to.lon, to.lat, &paths.short_km, &paths.short_az);
    paths.long_km = distance_long_path(paths.short_km);
    paths.long_az = azimuth_long_path(paths.short_az);
    return paths;
}

// Each pair must give the same answers (to the precision of a Real and the rounding qeltra
// shows) before its times mean anything.
bool answers_agree() {
    const Inputs& in = inputs();
    bool agree = true;
    const auto differ = [&agree](const char* what, const char* where) {
        std::fprintf(stderr, "qeltra and the reference differ: %s at %s\n", what, where);
        agree = false;
    };
    for (std::size_t i = 0; i < PLACES.size(); ++i) {
        const Place& place = PLACES[i];
        if (qeltra::locator_of(in.lat[i], in.lon_west[i]) != in.locators[i]) {
            differ("locator", place.name);
        }
        double lon = 0;
        double lat = 0;
        locator2longlat(&lon, &lat, in.locators[i].c_str());
        const qeltra::GridPosition position = qeltra::position_of(in.locators[i]);
        if (std::fabs(position.lat - lat) > 1e-3 || std::fabs(-position.lon - lon) > 1e-3) {
            differ("position of the locator", place.name);
        }

        const Place& next = PLACES[(i + 1) % PLACES.size()];
        const std::size_t j = (i + 1) % PLACES.size();
        const qeltra::BearingAnswer answer =
            qeltra::compute_bearing_answer({in.lat[i], in.lon_east[i], in.lat[j], in.lon_east[j]});
        const HamlibPaths paths = hamlib_paths(place, next);
        // The radii differ by a few hundred metres (6371 km, Hamlib's 111.2 km a degree), and
        // Hamlib rounds the azimuth to whole degrees.
        if (answer.kind != qeltra::BearingAnswer::Kind::paths ||
            std::fabs(answer.short_km - paths.short_km) > 2e-4 * paths.short_km + 0.2 ||
            std::fabs(answer.short_az - paths.short_az) > 0.6) {
            differ("great circle", place.name);
        }
    }
    for (const std::string& word : WORDS) {
        // Compared as stored, which is how every caller keeps the value.
        if (real_of(qeltra::number_value(word)) != real_of(std::strtod(word.c_str(), nullptr))) {
            differ("number value", word.c_str());
        }
    }
    for (const qeltra::Real x : SHOWN) {
        // The layout differs only in its blanks and its omitted leading zero.
        const double shown = std::strtod(qeltra::real_text(x).c_str(), nullptr);
        if (real_of(shown) != real_of(std::strtod(libc_layout(x).c_str(), nullptr))) {
            differ("number layout", libc_layout(x).c_str());
        }
    }
    return agree;
}

template <typename Table>
void count_items(benchmark::State& state, const Table& table) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}

void qeltra_number_value(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& word : WORDS) {
            benchmark::DoNotOptimize(qeltra::number_value(word));
        }
    }
    count_items(state, WORDS);
}

void libc_strtod(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& word : WORDS) {
            benchmark::DoNotOptimize(std::strtod(word.c_str(), nullptr));
        }
    }
    count_items(state, WORDS);
}

void qeltra_real_text(benchmark::State& state) {
    for (auto _ : state) {
        for (const qeltra::Real x : SHOWN) {
            benchmark::DoNotOptimize(qeltra::real_text(x));
        }
    }
    count_items(state, SHOWN);
}

void libc_snprintf(benchmark::State& state) {
    for (auto _ : state) {
        for (const qeltra::Real x : SHOWN) {
            benchmark::DoNotOptimize(libc_layout(x));
        }
    }
    count_items(state, SHOWN);
}

void qeltra_locator_of(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        for (std::size_t i = 0; i < PLACES.size(); ++i) {
            benchmark::DoNotOptimize(qeltra::locator_of(in.lat[i], in.lon_west[i]));
        }
    }
    count_items(state, PLACES);
}

void hamlib_longlat2locator(benchmark::State& state) {
    for (auto _ : state) {
        for (const Place& place : PLACES) {
            std::array<char, 16> locator;
            benchmark::DoNotOptimize(longlat2locator(place.lon, place.lat, locator.data(), 3));
            benchmark::DoNotOptimize(locator);
        }
    }
    count_items(state, PLACES);
}

void qeltra_position_of(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        for (const std::string& locator : in.locators) {
            benchmark::DoNotOptimize(qeltra::position_of(locator));
        }
    }
    count_items(state, PLACES);
}

void hamlib_locator2longlat(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        for (const std::string& locator : in.locators) {
            double lon;
            double lat;
            benchmark::DoNotOptimize(locator2longlat(&lon, &lat, locator.c_str()));
            benchmark::DoNotOptimize(lon);
            benchmark::DoNotOptimize(lat);
        }
    }
    count_items(state, PLACES);
}

void qeltra_compute_bearing_answer(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        for (std::size_t i = 0; i < PLACES.size(); ++i) {
            const std::size_t j = (i + 1) % PLACES.size();
            benchmark::DoNotOptimize(qeltra::compute_bearing_answer(
                {in.lat[i], in.lon_east[i], in.lat[j], in.lon_east[j]}));
        }
    }
    count_items(state, PLACES);
}

// qrb gives the short path; the long path takes Hamlib's two helpers, as qeltra's answer has
// both.
void hamlib_qrb(benchmark::State& state) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < PLACES.size(); ++i) {
            benchmark::DoNotOptimize(hamlib_paths(PLACES[i], PLACES[(i + 1) % PLACES.size()]));
        }
    }
    count_items(state, PLACES);
}

}  // namespace

BENCHMARK(qeltra_number_value);
BENCHMARK(libc_strtod);
BENCHMARK(qeltra_real_text);
BENCHMARK(libc_snprintf);
BENCHMARK(qeltra_locator_of);
BENCHMARK(hamlib_longlat2locator);
BENCHMARK(qeltra_position_of);
BENCHMARK(hamlib_locator2longlat);
BENCHMARK(qeltra_compute_bearing_answer);
BENCHMARK(hamlib_qrb);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    // Hamlib logs at its default level to stderr; the benchmark wants it quiet.
    rig_set_debug(RIG_DEBUG_NONE);
    if (!answers_agree()) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
