// SPDX-License-Identifier: GPL-3.0-or-later
// Both locator directions on fuzzed input: BR C on any word, the round trip through the centre
// of any valid subsquare, and positions to locators, both as BR L answers them and directly.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "answers/locator_answers.h"
#include "fuzz_check.h"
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

    check_locator_of(real_at(data, size, 0), real_at(data, size, 4));
    check_encoder_answer(real_at(data, size, 0), real_at(data, size, 4), real_at(data, size, 8),
                         real_at(data, size, 12));
    return 0;
}
