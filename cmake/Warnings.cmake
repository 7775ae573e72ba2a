# Compiler warnings, per target.
function(qeltra_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
    if(QELTRA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Implicit conversions that can change a value (double to float, signed to unsigned and back):
# in the program's own code each such conversion is written out, store_real for every Real.
function(qeltra_warn_on_conversions target)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()
