# SPDX-License-Identifier: GPL-3.0-or-later
# How the compiler may evaluate floating-point expressions, as a usage requirement: the answers
# are computed in double and stored as Reals (base/real.h), and their digits must not depend on
# the compiler, its options or the processor.
#
# -ffp-contract=off: no fused multiply-add. A fused a * b + c skips the rounding of the product,
# so the double handed to store_real can end one unit in its last place away. That seldom
# changes the stored Real, but when it does the digits of an answer change, and differently with
# each compiler, its options and the processor. The arithmetic sits in the library's sources and
# in inline functions of its headers, so the flag is PUBLIC: it holds for the library and for
# every target that links it. The unit test UnfusedArithmetic.ShortPathsKeepTheirDigits fails on
# a build that fuses. Fast-math flags are never used, for the same reason.
function(qeltra_forbid_fused_multiply_add target)
    target_compile_options(${target} PUBLIC -ffp-contract=off)
endfunction()
