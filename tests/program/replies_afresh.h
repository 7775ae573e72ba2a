// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of whole requests of the key 7 in memory, through the same steps as the program, each
// in a directory holding nothing but the settings file given (none when empty), with a
// shorthand for each setting that adds verbs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program/in_memory_runs.h"

namespace qeltra::test {

class RepliesAfresh : public ::testing::Test {
  protected:
    InMemoryRuns runs;

    std::string reply(const std::string& request, const std::string& settings) {
        return runs.reply_afresh(request, settings);
    }
    std::string grid(const std::string& request) { return reply(request, "grid-verbs = yes\r\n"); }
    std::string grid_at_home(const std::string& request) {
        return reply(request, "grid-verbs = yes\r\nhome = jo65fr\r\n");
    }
    std::string dx(const std::string& request) { return reply(request, "dx-verbs = yes\r\n"); }
    std::string dx_at_home(const std::string& request) {
        return reply(request, "dx-verbs = yes\r\nhome = jo65fr\r\n");
    }
};

}  // namespace qeltra::test
