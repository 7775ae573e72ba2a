// SPDX-License-Identifier: GPL-3.0-or-later
// How the gateway reads a Windows command line, the same on every system.
#include "gateway/system/host_facts.h"
#include "text/characters.h"

namespace qeltra::gateway {

std::vector<std::string> command_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (const char c : line) {
        if (!quoted && is_blank(c)) {
            if (in_word) {
                words.push_back(word);
                word.clear();
                in_word = false;
            }
            continue;
        }
        in_word = true;
        if (c == '"') {
            quoted = !quoted;
        } else {
            word += c;
        }
    }
    if (in_word) {
        words.push_back(word);
    }
    return words;
}

}  // namespace qeltra::gateway
