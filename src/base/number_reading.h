// SPDX-License-Identifier: GPL-3.0-or-later
// Number reading: the numeric value of a word the user typed.
//
// Every number in the program comes from a word through number_value: the line number in the
// verb, the four numbers of BR L and the stored entry words. A word is never refused for not
// being a number; it reads as 0. Callers store the result with store_real, which is where a value
// too large for a Real ("1E39") fails.
#pragma once

#include <string_view>

namespace qeltra {

// The value of the longest leading part of word that forms a number; the rest is ignored.
//
// Decimal:  [sign] digits [. digits] [E|D [sign] digits] [type mark]
//   Blanks, tabs, CR and LF are skipped anywhere before and inside the number, so "1 2" is 12.
//   At most 19 significant digits are used; further digits count as zeros. A letter E or D
//   without digits is exponent 0 ("2E" is 2). A mark "!" or "#" after the number is passed over;
//   "%" and "&" require the whole-number part, with its sign, to fit a 16-bit or 32-bit signed
//   integer; "@" requires no exponent and at most four digits after the point.
// &H and &O (or "&" and anything else): hexadecimal and octal integers without blanks; a value of
//   at most 16 bits is a 16-bit two's-complement number ("&HFFFF" is -1), a larger one a 32-bit
//   one.
//
// Throws RunError(OVERFLOW_ERROR) for a value beyond the double range ("1E400") or a hexadecimal
// or octal value beyond 32 bits, RunError(TYPE_MISMATCH) for a misused type mark ("40000%",
// "1E3@", "1.23456@").
double number_value(std::string_view word);

}  // namespace qeltra
