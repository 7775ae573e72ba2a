// Maidenhead grid locators: position to locator (BR L) and locator to position (BR C).
//
// Both directions take North and WEST as positive, as the users of BR L type them.
#pragma once

#include <string>
#include <string_view>

#include "base/real.h"
#include "reply/reply_writer.h"

namespace qeltra {

// Largest minutes accepted by BR L: 59.99 as a Real (59.9900016784668), so '59.99' passes and
// '59.995' does not.
inline constexpr Real MINUTES_LIMIT = 59.99F;
// Largest whole degrees accepted by BR L.
inline constexpr Real LATITUDE_DEGREES_LIMIT = 89;
inline constexpr Real LONGITUDE_DEGREES_LIMIT = 179;

// BR L: creates the reply and writes the locator of the position, or the refusal when a value
// is past its limit. The reply stays open for the trailer.
void answer_position_to_locator(ReplyWriter& reply, const std::string& reply_file_name,
                                Real lat_deg, Real lat_min, Real lon_deg, Real lon_min);
// The 6-character locator of a position (|lat| < 90, |lon| < 180, North and West positive).
// Every quotient and remainder is a stored Real, so a position exactly on an edge may fall on
// either side of it.
std::string locator_of(Real lat, Real lon);

struct GridPosition {
    Real lat;  // North positive
    Real lon;  // West positive
};

// BR C: creates the reply and writes the position of the centre of the locator's subsquare,
// or the refusal of a word that is no 4- or 6-character locator. The reply stays open for the
// trailer.
void answer_locator_to_position(ReplyWriter& reply, const std::string& reply_file_name,
                                std::string locator);
// The centre of a valid 6-character locator's subsquare.
GridPosition position_of(std::string_view locator);

}  // namespace qeltra
