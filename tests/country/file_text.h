// SPDX-License-Identifier: GPL-3.0-or-later
// The whole text of a file the tests read as they are, the country files: empty when none.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace qeltra::test {

inline std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace qeltra::test
