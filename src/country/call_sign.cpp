// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/call_sign.h"

#include <array>
#include <utility>
#include <vector>

#include "text/characters.h"

namespace qeltra {

namespace {

// Suffixes of how a station works (portable, mobile, low power, a lighthouse) and of why (a
// beacon, a jamboree, a special event, a contest, a club's meeting): none names a place.
constexpr std::array<std::string_view, 14> UNCHANGING_SUFFIXES = {
    "P", "M", "A", "QRP", "QRPP", "LH", "B", "BCN", "J", "JOTA", "LGT", "E", "SIX", "Q"};
// The prefix that names Guantanamo Bay only for two letters after it.
constexpr std::string_view GUANTANAMO_PREFIX = "KG4";
constexpr std::size_t GUANTANAMO_LETTERS = 2;

std::vector<std::string_view> parts_of(std::string_view word) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = word.find('/', start);
        parts.push_back(word.substr(start, slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// The call with its area digit (the last digit of its prefix, before the letters that end the
// call) turned into `digit`; the call as it is when it has no digit.
std::string in_call_area(std::string_view call, char digit) {
    std::string moved(call);
    std::size_t at = moved.size();
    while (at > 0 && !is_digit(moved[at - 1])) {
        --at;
    }
    if (at > 0) {
        moved[at - 1] = digit;
    }
    return moved;
}

// The station's own call as a part to match: KG4 names its country only before two letters.
PrefixPart own_call_part(std::string call) {
    PrefixPart part{std::move(call), {}};
    const std::string_view text = part.text;
    bool guantanamo = text.size() == GUANTANAMO_PREFIX.size() + GUANTANAMO_LETTERS;
    for (std::size_t i = GUANTANAMO_PREFIX.size(); i < text.size(); ++i) {
        guantanamo = guantanamo && is_upper_letter(text[i]);
    }
    if (text.starts_with(GUANTANAMO_PREFIX) && !guantanamo) {
        part.passed_over = std::string(GUANTANAMO_PREFIX);
    }
    return part;
}

}  // namespace

std::optional<CallSignFault> call_sign_fault(std::string_view word) {
    if (word.empty() || word.size() > MAX_CALL_SIGN) {
        return CallSignFault{CallSignFault::Kind::length};
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool slash_in_place = c == '/' && i > 0 && i + 1 < word.size() && word[i - 1] != '/';
        if (!is_upper_letter_or_digit(c) && !slash_in_place) {
            return CallSignFault{CallSignFault::Kind::character, i + 1};
        }
    }
    return std::nullopt;
}

CallSign read_call_sign(std::string_view word) {
    CallSign call;
    call.exact = std::string(word);
    std::vector<std::string_view> parts = parts_of(word);
    std::size_t kept = word.size();
    while (parts.size() > 1) {
        const std::string_view last = parts.back();
        if (last == "MM" || last == "AM") {
            call.mobile =
                last == "MM" ? CallSign::Mobile::maritime : CallSign::Mobile::aeronautical;
        } else {
            bool unchanging = false;
            for (const std::string_view suffix : UNCHANGING_SUFFIXES) {
                unchanging = unchanging || last == suffix;
            }
            if (!unchanging) {
                break;
            }
        }
        kept -= last.size() + 1;
        parts.pop_back();
    }
    if (kept != word.size()) {
        call.exact_without_suffixes = std::string(word.substr(0, kept));
    }
    if (parts.size() > 2) {
        // Only an exact call of the file can tell where FR/F5NHJ/E works from.
        return call;
    }
    if (parts.size() == 1) {
        call.country_part = own_call_part(std::string(parts[0]));
    } else if (parts[1].size() == 1 && is_digit(parts[1][0])) {
        call.country_part = own_call_part(in_call_area(parts[0], parts[1][0]));
    } else if (parts[1].size() < parts[0].size()) {
        call.country_part.text = std::string(parts[1]);
        call.own_part = own_call_part(std::string(parts[0]));
    } else {
        call.country_part.text = std::string(parts[0]);
    }
    return call;
}

}  // namespace qeltra
