// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/echoed_word.h"

#include <gtest/gtest.h>

#include <string>

namespace qeltra {
namespace {

struct EchoCase {
    std::string word;
    std::string plain;   // plain_characters
    std::string echoed;  // echoed_word
};

// One '?' for each character outside printable ASCII: a well-formed UTF-8 sequence of 2, 3 or 4
// bytes is one, and so is each byte of a sequence that is not well formed.
TEST(EchoedWord, EachCharacterOutsidePrintableAsciiIsOneQuestionMark) {
    // After a byte in hex, letters past F, so that the literal ends where it seems to.
    const EchoCase cases[] = {
        {"", "", ""},
        {"K1ABC", "K1ABC", "K1ABC"},
        {" !~?", " !~?", " !~?"},
        {"K1\xC3\x84KL", "K1?KL", "K1?KL"},                // Ä, 2 bytes
        {"\xE2\x82\xACX", "?X", "?X"},                     // the euro sign, 3 bytes
        {"\xF0\x9F\x93\xA1X", "?X", "?X"},                 // an antenna, 4 bytes
        {"\xF4\x8F\xBF\xBF", "?", "?"},                    // the last character there is
        {"\x7FX\x1BY\t", "?X?Y?", "?X?Y?"},                // DEL and the controls
        {"K1\xC4KL", "K1?KL", "K1?KL"},                    // a byte of Latin-1
        {"\x84\xBF", "??", "??"},                          // continuation bytes alone
        {"\xE2\x82", "??", "??"},                          // a sequence cut short at the end
        {"\xE2\x82X", "??X", "??X"},                       // ... and before an ASCII letter
        {"\xC0\xAF\xC1\xBF", "????", "????"},              // overlong forms of / and DEL
        {"\xE0\x80\xAF", "???", "???"},                    // an overlong 3-byte form
        {"\xED\xA0\x80", "???", "???"},                    // a surrogate
        {"\xF0\x8F\xBF\xBF", "????", "????"},              // an overlong 4-byte form
        {"\xF4\x90\x80\x80", "????", "????"},              // past the last character
        {"\xF5\x80\x80\x80\xFF\xFE", "??????", "??????"},  // bytes that start no sequence
        {"\xC3\x84\xC3", "??", "??"},                      // Ä, then a lead byte alone
        {"\xC3\xC3\x84", "??", "??"},                      // a lead byte alone, then Ä
    };
    for (const EchoCase& c : cases) {
        EXPECT_EQ(plain_characters(c.word), c.plain) << '"' << c.word << '"';
        EXPECT_EQ(echoed_word(c.word), c.echoed) << '"' << c.word << '"';
    }
}

// A word is repeated whole up to 20 characters, however many bytes they are; of a longer one the
// first 20 characters, then "...".
TEST(EchoedWord, OverTwentyCharactersIsCut) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    std::string umlauts;  // 20 times Ä, 40 bytes
    for (int i = 0; i < 20; ++i) {
        umlauts += "\xC3\x84";
    }
    const std::string long_word(300, 'Q');
    const EchoCase cases[] = {
        {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS"},
        {twenty, twenty, twenty},
        {twenty + "U", twenty + "U", twenty + "..."},
        {umlauts, std::string(20, '?'), std::string(20, '?')},
        {umlauts + "\xC3\x84", std::string(21, '?'), std::string(20, '?') + "..."},
        {twenty + "\xE2\x82\xAC", twenty + "?", twenty + "..."},
        {long_word, long_word, std::string(20, 'Q') + "..."},
    };
    for (const EchoCase& c : cases) {
        EXPECT_EQ(plain_characters(c.word), c.plain) << '"' << c.word << '"';
        EXPECT_EQ(echoed_word(c.word), c.echoed) << '"' << c.word << '"';
    }
}

}  // namespace
}  // namespace qeltra
