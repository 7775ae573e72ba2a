// SPDX-License-Identifier: GPL-3.0-or-later
// Both locator directions on fuzzed input: BR C on any word, the round trip through the centre
// of any valid subsquare, and positions to locators, both as BR L answers them and directly;
// and the locators of 2 to 10 characters: their rule, their cells' centres and BR G.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "answers/grid_answer.h"
#include "answers/locator_answers.h"
#include "fuzz_check.h"
#include "geodesy/grid_locator.h"
#include "geodesy/locator.h"
#include "platform/memory_file_system.h"
#include "reply/reply_writer.h"

namespace {

using qeltra::Real;

constexpr std::string_view REPLY_NAME = "7.OUT";
constexpr char LOWER[] = {'A', 'A', '0', '0', 'A', 'A'};
constexpr char UPPER[] = {'R', 'R', '9', '9', 'X', 'X'};
// Half a subsquare: 2.5' of longitude, 1.25' of latitude.
constexpr double HALF_SUBSQUARE_LON = 1.0 / 24;
constexpr double HALF_SUBSQUARE_LAT = 1.0 / 48;
// A position is held as a Real on its way to the locator: (180 - lon) / 20 is a Real below 18,
// whose last place is 2^-20 fields, 1.9e-5 degrees of longitude; the centre is a Real too. A
// slack of 1e-4 degrees covers both with room and is still 1/400 of a subsquare.
constexpr double POSITION_SLACK = 1e-4;
// The largest |lat| and |lon| BR L lets through: 89 and 179 degrees and 59.99 minutes.
constexpr double REQUEST_LAT_LIMIT = 89 + 59.99 / 60;
constexpr double REQUEST_LON_LIMIT = 179 + 59.99 / 60;

bool is_locator(std::string_view text) {
    if (text.size() != 6) {
        return false;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (text[i] < LOWER[i] || text[i] > UPPER[i]) {
            return false;
        }
    }
    return true;
}

Real real_at(const std::uint8_t* data, std::size_t size, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 && at + i < size; ++i) {
        bits |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
    }
    Real x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

std::string reply_after(qeltra::test::MemoryFileSystem& files, qeltra::ReplyWriter& reply) {
    reply.close_reply();
    const auto found = files.files.find(std::string(REPLY_NAME));
    FUZZ_CHECK(found != files.files.end(), "no reply file");
    return found->second;
}

// BR C with the word as typed (the dispatcher passes the upper-cased word; lower case is
// upper-cased by the decoder too).
void check_decoder_answer(std::string_view word) {
    qeltra::test::MemoryFileSystem files;
    qeltra::ReplyWriter reply(files);
    reply.open_reply(std::string(REPLY_NAME));
    qeltra::write_locator_to_position(reply, std::string(word));
    const std::string text = reply_after(files, reply);

    std::string locator(word);
    for (char& c : locator) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (locator.size() == 4) {
        locator += "MM";
    }
    if (!is_locator(locator)) {
        FUZZ_CHECK(text == "Sorry, cant calculate your entry, try again\r\n", text);
        return;
    }
    const std::string lead = locator + " = ";
    FUZZ_CHECK(text.compare(0, lead.size(), lead) == 0, text);
    const qeltra::GridPosition position = qeltra::position_of(locator);
    FUZZ_CHECK(
        text.find(position.lon < 0 ? "MIN E LONG\r\n" : "MIN W LONG\r\n") != std::string::npos,
        text);
    FUZZ_CHECK(text.find(position.lat < 0 ? "MIN S LAT\r\n" : "MIN N LAT\r\n") != std::string::npos,
               text);
    FUZZ_CHECK(text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0, text);
}

// Any valid locator is the locator of the centre of its own subsquare.
void check_round_trip(const std::string& locator) {
    const qeltra::GridPosition centre = qeltra::position_of(locator);
    FUZZ_CHECK(std::fabs(centre.lat) < 90 && std::fabs(centre.lon) < 180, locator);
    FUZZ_CHECK(qeltra::locator_of(centre.lat, centre.lon) == locator, locator);
}

void check_locator_of(Real lat, Real lon) {
    if (!(std::fabs(lat) < 90 && std::fabs(lon) < 180)) {
        return;
    }
    const std::string locator = qeltra::locator_of(lat, lon);
    FUZZ_CHECK(is_locator(locator), locator);
    if (std::fabs(lat) > REQUEST_LAT_LIMIT || std::fabs(lon) > REQUEST_LON_LIMIT) {
        return;
    }
    // Within what BR L accepts, the locator's subsquare holds the position (up to the
    // roundings of the Reals, which may put a position on an edge on either side).
    const qeltra::GridPosition centre = qeltra::position_of(locator);
    FUZZ_CHECK(std::fabs(centre.lat - lat) <= HALF_SUBSQUARE_LAT + POSITION_SLACK, locator);
    FUZZ_CHECK(std::fabs(centre.lon - lon) <= HALF_SUBSQUARE_LON + POSITION_SLACK, locator);
}

// BR L with four stored Reals (always finite: the reader never gives anything else).
void check_encoder_answer(Real lat_deg, Real lat_min, Real lon_deg, Real lon_min) {
    if (!std::isfinite(lat_deg) || !std::isfinite(lat_min) || !std::isfinite(lon_deg) ||
        !std::isfinite(lon_min)) {
        return;
    }
    qeltra::test::MemoryFileSystem files;
    qeltra::ReplyWriter reply(files);
    reply.open_reply(std::string(REPLY_NAME));
    try {
        qeltra::write_position_to_locator(reply, lat_deg, lat_min, lon_deg, lon_min);
    } catch (const qeltra::RunError& error) {
        // Only a combined position too large for a Real can fail, and only values far past
        // the limits can make one: the longitude's, or the latitude's once the longitude has
        // passed its limits.
        FUZZ_CHECK(error.code() == qeltra::OVERFLOW_ERROR, "answer failed");
        const bool lon_huge = std::fabs(lon_deg) > 1e37 || std::fabs(lon_min) > 1e37;
        const bool lon_within =
            std::fabs(lon_deg) <= 179 && std::fabs(lon_min) <= qeltra::MINUTES_LIMIT;
        const bool lat_huge = std::fabs(lat_deg) > 1e37 || std::fabs(lat_min) > 1e37;
        FUZZ_CHECK(lon_huge || (lon_within && lat_huge), "answer failed");
        return;
    }
    const std::string text = reply_after(files, reply);
    const bool within = std::fabs(lat_deg) <= 89 && std::fabs(lon_deg) <= 179 &&
                        std::fabs(lat_min) <= qeltra::MINUTES_LIMIT &&
                        std::fabs(lon_min) <= qeltra::MINUTES_LIMIT;
    if (!within) {
        FUZZ_CHECK(text.rfind("ENTRY INCORRECT.  MAXIMUM COORDINATES:\r\n", 0) == 0, text);
        return;
    }
    const std::string_view lead = "The Gridlocator is ";
    const auto at = text.find(lead);
    FUZZ_CHECK(at != std::string::npos, text);
    const std::string locator = text.substr(at + lead.size(), 6);
    FUZZ_CHECK(is_locator(locator) && text.compare(at + lead.size() + 6, 2, "\r\n") == 0, text);
}

// The rule of 2 to 10 characters, written out apart from the program's: pairs of field letters
// A to R, digits, letters A to X, digits, letters A to X.
bool is_grid_locator(std::string_view text) {
    if (text.size() < 2 || text.size() > 10 || text.size() % 2 != 0) {
        return false;
    }
    constexpr std::string_view FIRST = "AA00AA00AA";
    constexpr std::string_view LAST = "RR99XX99XX";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < FIRST[i] || text[i] > LAST[i]) {
            return false;
        }
    }
    return true;
}

// A word, as BR G and BR C get it: the first blank-free run of bytes from `at`, upper-cased.
std::string word_at(std::string_view bytes, std::size_t& at) {
    while (at < bytes.size() && bytes[at] == ' ') {
        ++at;
    }
    std::string word;
    while (at < bytes.size() && bytes[at] != ' ' && bytes[at] != '\r' && bytes[at] != '\n' &&
           word.size() < 16) {
        const char c = bytes[at++];
        word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return word;
}

// The fault names a character outside its range, or the length; a locator's cell holds its
// centre, and the extended locator of the centre begins with the locator.
void check_grid_locator(const std::string& word) {
    const std::optional<qeltra::LocatorFault> fault = qeltra::locator_fault(word);
    FUZZ_CHECK(fault.has_value() != is_grid_locator(word), word);
    if (fault) {
        if (fault->kind == qeltra::LocatorFault::Kind::character) {
            FUZZ_CHECK(fault->position >= 1 && fault->position <= word.size(), word);
            const char c = word[fault->position - 1];
            FUZZ_CHECK(c < fault->first || c > fault->last, word);
        }
        return;
    }
    const qeltra::CellCentre centre = qeltra::cell_centre(word);
    FUZZ_CHECK(std::fabs(centre.lat) < 90 && std::fabs(centre.lon) < 180, word);
    FUZZ_CHECK(
        qeltra::extended_locator_of(centre.lat, centre.lon).compare(0, word.size(), word) == 0,
        word);
}

// BR G on two words: the answer, ending with the contest line, or one refusal line.
void check_grid_answer(const std::string& from, const std::string& to) {
    qeltra::test::MemoryFileSystem files;
    qeltra::ReplyWriter reply(files);
    reply.open_reply(std::string(REPLY_NAME));
    qeltra::write_grid_to_grid(reply, from, to);
    const std::string text = reply_after(files, reply);
    if (!is_grid_locator(from) || !is_grid_locator(to)) {
        FUZZ_CHECK(text.rfind("Sorry, ", 0) == 0 && text.find("\r\n") == text.size() - 2, text);
        return;
    }
    FUZZ_CHECK(text.rfind(from + " = ", 0) == 0, text);
    const auto contest = text.find("Contest distance (IARU Region 1): ");
    FUZZ_CHECK(contest != std::string::npos && text.find(" point", contest) != std::string::npos,
               text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_decoder_answer(bytes);
    if (is_locator(bytes)) {
        check_round_trip(std::string(bytes));
    }
    // The first six bytes folded onto the six ranges: a valid locator from any input.
    std::string folded(6, ' ');
    for (std::size_t i = 0; i < 6; ++i) {
        const int span = UPPER[i] - LOWER[i] + 1;
        folded[i] = static_cast<char>(LOWER[i] + (i < size ? data[i] : 0) % span);
    }
    check_round_trip(folded);

    std::size_t at = 0;
    const std::string first = word_at(bytes, at);
    const std::string second = word_at(bytes, at);
    check_grid_locator(first);
    check_grid_answer(first, second);

    check_locator_of(real_at(data, size, 0), real_at(data, size, 4));
    check_encoder_answer(real_at(data, size, 0), real_at(data, size, 4), real_at(data, size, 8),
                         real_at(data, size, 12));
    return 0;
}
