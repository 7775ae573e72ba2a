# Warnings and floating-point settings, per target.
#
# -ffp-contract=off: no fused multiply-add, so every stored float comes out the same on every
# compiler and processor. Fast-math flags are never used for the same reason.
function(qeltra_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -ffp-contract=off)
    if(QELTRA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
