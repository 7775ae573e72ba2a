// SPDX-License-Identifier: GPL-3.0-or-later
// The float rule, checked on answers: a build that fuses a multiply and the add after it into
// one instruction (g++ by default, or clang, given -march=native or -mfma) gets other digits.
//
// These pairs of positions lie 8 and 15 km apart, where the cosine of the central angle is
// stored as a Real a few dozen steps below 1, so one step more or less moves the distance by 0.2
// km or more. For each pair the sum of products that gives that cosine falls so close to the
// middle between two Reals that skipping the rounding of either product stores the neighbour.
// They were found by searching positions typed with four decimals for that.
#include <gtest/gtest.h>

#include <string>

#include "program/in_memory_runs.h"

namespace qeltra {
namespace {

struct ShortPathCase {
    const char* first;   // BR 1: latitude and longitude, North and East positive
    const char* second;  // BR 2
    const char* paths;   // the two path lines of the answer
    // A build with fused multiply-adds answers instead
    //     Short Path: 15 km ( 9.37 mi. )             150.2 Deg. E of N
    //     Long Path: 40015.1 km ( 24865.38 mi. )     330.2 Deg. E of N
    // and
    //     Short Path: 8.5 km ( 5.29 mi. )            154.7 Deg. E of N
    //     Long Path: 40021.66 km ( 24869.46 mi. )    334.7 Deg. E of N
};

TEST(UnfusedArithmetic, ShortPathsKeepTheirDigits) {
    const ShortPathCase cases[] = {
        {"-23.5419 28.3445", "-23.6596 28.4196",
         "Short Path: 15.2 km ( 9.47 mi. )           149.2 Deg. E of N\r\n"
         "Long Path: 40014.94 km ( 24865.28 mi. )    329.2 Deg. E of N\r\n"},
        {"-22.9944 -144.4636", "-23.0637 -144.4315",
         "Short Path: 8.2 km ( 5.11 mi. )            159.4 Deg. E of N\r\n"
         "Long Path: 40021.95 km ( 24869.64 mi. )    339.4 Deg. E of N\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.second);
        test::InMemoryRuns runs("U");
        const std::string verbs[] = {"D", std::string("1 ") + c.first, std::string("2 ") + c.second,
                                     "Y"};
        std::string reply;
        for (const std::string& verb : verbs) {
            reply = runs.reply(verb);
        }
        const auto paths_at = reply.find("Short Path:");
        ASSERT_NE(paths_at, std::string::npos) << reply;
        EXPECT_EQ(reply.substr(paths_at, std::string_view(c.paths).size()), c.paths);
    }
}

}  // namespace
}  // namespace qeltra
