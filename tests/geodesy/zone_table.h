// SPDX-License-Identifier: GPL-3.0-or-later
// Real places for cross-checks against outside references: the locations of the time-zone
// table, in ISO 6709 form (+DDMM+DDDMM or +DDMMSS+DDDMMSS).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qeltra::test {

inline constexpr const char* ZONE_TABLE = "/usr/share/zoneinfo/zone1970.tab";

struct ZoneAxis {
    int sign = 1;  // North and East positive
    int degrees = 0;
    double minutes = 0;  // seconds included as a fraction
    [[nodiscard]] double value() const { return sign * (degrees + minutes / 60); }
};

struct ZonePlace {
    std::string name;
    ZoneAxis lat;
    ZoneAxis lon;
};

// One axis: a sign, then DD (DDD for longitude) and MM, or MM and SS.
inline bool parse_zone_axis(const std::string& text, std::size_t degree_digits, ZoneAxis& axis) {
    const std::string digits = text.substr(1);
    if (digits.size() != degree_digits + 2 && digits.size() != degree_digits + 4) {
        return false;
    }
    axis.sign = text[0] == '-' ? -1 : 1;
    axis.degrees = std::stoi(digits.substr(0, degree_digits));
    axis.minutes = std::stoi(digits.substr(degree_digits, 2));
    if (digits.size() == degree_digits + 4) {
        axis.minutes += std::stoi(digits.substr(degree_digits + 2)) / 60.0;
    }
    return true;
}

// Every place of the table; none when the table is missing.
inline std::vector<ZonePlace> zone_places() {
    std::vector<ZonePlace> places;
    std::ifstream table(ZONE_TABLE);
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string countries, coordinates, name;
        fields >> countries >> coordinates >> name;
        const auto split = coordinates.find_first_of("+-", 1);
        ZonePlace place{name, {}, {}};
        if (split != std::string::npos &&
            parse_zone_axis(coordinates.substr(0, split), 2, place.lat) &&
            parse_zone_axis(coordinates.substr(split), 3, place.lon)) {
            places.push_back(place);
        }
    }
    return places;
}

}  // namespace qeltra::test
