// SPDX-License-Identifier: GPL-3.0-or-later
// The country file: the sysop's cty.dat, its form, and the one pass that checks and reads it.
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
// A country's own prefix, as the file labels it (the eighth field: "K", "FT/w", "3D2/r"; the
// lower-case letters mark a label that is no real prefix), names the country as an exact call
// does, in either case: BR P FT/W is Crozet Island. The countries marked with "*" are left
// out: the answers are those of the DXCC list, whose countries the rest of the file names.
//
// A byte-order mark before the first line is skipped. The whole file is checked in one pass,
// and a file with anything out of this form answers nothing: no country, only the number of
// the first line that is wrong. What a call's country is in the file is country_rules.h's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qeltra {

inline constexpr std::size_t MAX_COUNTRY_LINE = 256;
// The zones run from 1 to these.
inline constexpr int MAX_CQ_ZONE = 40;
inline constexpr int MAX_ITU_ZONE = 90;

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

// A country, or one of its aliases, as the file gives it: views into the file's text, the
// longitude East positive as in Country.
struct PlaceText {
    std::string_view name;
    std::string_view prefix;
    std::string_view continent;
    int cq_zone = 0;
    int itu_zone = 0;
    double lat = 0;
    double lon = 0;
};

// The Country of a place, its texts copied.
Country country_of(const PlaceText& place);

// What names a place: a prefix of calls, a whole call (an alias with "="), or the country's own
// label, upper-cased.
enum class KeyKind { prefix, exact, label };

// Takes what a scan finds, in the order of the file.
class CountryFileSink {
  public:
    virtual ~CountryFileSink() = default;
    // Each country's header line, the left-out ones too.
    virtual void country(const PlaceText& country, bool left_out) = 0;
    // Each key of the countries that are not left out: the label first, then the aliases.
    virtual void key(std::string_view key, KeyKind kind, const PlaceText& place) = 0;
};

struct CountryScan {
    bool well_formed = false;
    std::size_t line = 0;  // when not: the first line that is wrong, counted from 1
};

// Checks the whole text of a country file, handing each country and key to `sink` as it goes.
// On a text that is not well formed the sink has had what came before the fault.
CountryScan scan_country_file(std::string_view text, CountryFileSink& sink);

}  // namespace qeltra
