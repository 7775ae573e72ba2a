// SPDX-License-Identifier: GPL-3.0-or-later
// The country file: the sysop's cty.dat, and the country of a call sign in it.
//
// The file is a list of countries (entities). Each begins with a line of eight fields, each
// ending with ":": the name, the CQ zone, the ITU zone, the continent (AF, AN, AS, EU, NA, OC,
// SA), the latitude (North positive), the longitude (WEST positive), the offset from UTC and
// the country's primary prefix, with a "*" in front where the country counts only for the
// DARC's WAE lists. Then come its aliases, separated by "," and line ends, the last one ended
// by ";": prefixes, and whole calls marked by a leading "=". An alias may be followed by what
// differs for the calls it matches: (CQ zone), [ITU zone], <latitude/longitude>, {continent},
// ~UTC offset~.
//
// A call's country: an exact call first (the call as given, then without its suffixes);
// otherwise, but for maritime and aeronautical mobiles, the longest prefix that the call's
// prefix part begins with. The countries marked with "*" are left out: the answers are those
// of the DXCC list, whose countries the rest of the file names.
//
// The whole file is checked in one pass as it is searched, and a file with anything out of
// this form answers nothing: no country, only the number of the first line that is wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "country/call_sign.h"

namespace qeltra {

inline constexpr std::size_t MAX_COUNTRY_LINE = 256;

struct Country {
    std::string name;
    std::string prefix;     // the primary prefix, without a "*"
    std::string continent;  // two letters
    int cq_zone = 0;
    int itu_zone = 0;
    double lat = 0;  // North positive
    double lon = 0;  // East positive, as everywhere else in the program
};

struct CountryFinding {
    enum class Kind { found, maritime, aeronautical, none, malformed };
    Kind kind = Kind::none;
    Country country;       // for found
    std::size_t line = 0;  // for malformed: the first line that is wrong, counted from 1
};

// The country of the call in the text of a country file.
CountryFinding find_country(std::string_view text, const CallSign& call);

}  // namespace qeltra
