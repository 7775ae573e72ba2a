// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/echoed_word.h"

#include "text/characters.h"

namespace qeltra {

namespace {

// The well-formed UTF-8 sequences of two bytes or more: the range of the lead byte, the range
// its second byte must be in (narrower after E0, ED, F0 and F4, so that no character has two
// forms and none is a surrogate), and the length; every later byte is 80 to BF.
struct SequenceForm {
    unsigned char lead_first, lead_last;
    unsigned char second_first, second_last;
    std::size_t length;
};

constexpr SequenceForm SEQUENCE_FORMS[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};
constexpr unsigned char CONTINUATION_FIRST = 0x80;
constexpr unsigned char CONTINUATION_LAST = 0xBF;

bool is_between(char c, unsigned char first, unsigned char last) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= first && byte <= last;
}

// The length of the well-formed UTF-8 sequence of two bytes or more that `text` starts with;
// 1 when it starts with none, so that such a byte is a character of its own.
std::size_t character_length(std::string_view text) {
    for (const SequenceForm& form : SEQUENCE_FORMS) {
        if (!is_between(text[0], form.lead_first, form.lead_last)) {
            continue;
        }
        if (text.size() < form.length ||
            !is_between(text[1], form.second_first, form.second_last)) {
            return 1;
        }
        for (std::size_t i = 2; i < form.length; ++i) {
            if (!is_between(text[i], CONTINUATION_FIRST, CONTINUATION_LAST)) {
                return 1;
            }
        }
        return form.length;
    }
    return 1;
}

}  // namespace

std::string plain_characters(std::string_view word) {
    std::string plain;
    plain.reserve(word.size());
    while (!word.empty()) {
        if (is_printable(word.front())) {
            plain += word.front();
            word.remove_prefix(1);
        } else {
            plain += '?';
            word.remove_prefix(character_length(word));
        }
    }
    return plain;
}

std::string echoed_word(std::string_view word) {
    std::string shown = plain_characters(word);
    if (shown.size() > MAX_ECHOED_CHARACTERS) {
        shown.resize(MAX_ECHOED_CHARACTERS);
        shown += CUT_MARK;
    }
    return shown;
}

}  // namespace qeltra
