// SPDX-License-Identifier: GPL-3.0-or-later
// A call sign as BR P takes it: which of its parts name the country it is worked from.
//
// A call is letters and digits in parts joined by "/". Suffixes that say how or why a station
// works and name no place (/P, /M, /A, /QRP, /QRPP, /LH, /B, /BCN, /J, /JOTA, /LGT, /E, /SIX,
// /Q) change nothing; /MM and /AM, maritime and aeronautical mobile, put it in no country. Of
// two parts left, a lone digit is the call area the station works in (W1AW/4 is W4AW), and
// otherwise the shorter part is the country prefix it works under (VK6/G4ABC and G4ABC/VK6 are
// both in VK6; of two parts of one length, the first). A suffix that names no country of the
// file leaves the station in its own call's (G4ABC/XYZ, where no prefix of the file begins
// XYZ, is G4ABC's). A call of more parts than that has a country only as an exact call of the
// country file.
//
// KG4 is the prefix of Guantanamo Bay only for calls of two letters after it (KG4AA to KG4ZZ);
// every other KG4 call is one of the United States, where the longer prefixes of the file send
// it. A station that signs KG4 as a prefix of its own (W1AW/KG4) is in Guantanamo Bay.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qeltra {

inline constexpr std::size_t MAX_CALL_SIGN = 16;

// A part of a call that the country's prefixes are matched against: the longest prefix of the
// file that it begins with, other than `passed_over` (empty: none is), names its country.
struct PrefixPart {
    std::string text;  // empty when there is no such part
    std::string passed_over;
};

struct CallSign {
    enum class Mobile { none, maritime, aeronautical };
    // The calls that an exact entry of the country file may name, best first: the call as
    // given, then without the suffixes that change nothing (empty when that is the same).
    std::string exact;
    std::string exact_without_suffixes;
    // What names the country; then, where that is a suffix, the station's own call, for when
    // the suffix names no country (empty otherwise).
    PrefixPart country_part;
    PrefixPart own_part;
    Mobile mobile = Mobile::none;
};

struct CallSignFault {
    enum class Kind { length, character };
    Kind kind;
    std::size_t position = 0;  // counted from 1, for a character
};

// What is wrong with a word (upper case) as a call sign, if anything.
std::optional<CallSignFault> call_sign_fault(std::string_view word);
// The parts of a word that has no fault.
CallSign read_call_sign(std::string_view word);

}  // namespace qeltra
