# Build options that change answers; both off by default, and then every reply is the one the
# program has always given. A sysop who prefers correct answers to identical ones turns them on:
#   cmake --preset default -DQELTRA_PRECISE_BEARINGS=ON -DQELTRA_ENTRY_CHECKS=ON
option(QELTRA_PRECISE_BEARINGS
       "Bearing and range in double precision with well-conditioned formulas" OFF)
option(QELTRA_ENTRY_CHECKS "Refuse entry lines whose words cannot be a position" OFF)

foreach(build_option QELTRA_PRECISE_BEARINGS QELTRA_ENTRY_CHECKS)
    if(${build_option})
        set(${build_option}_VALUE true)
        set(${build_option}_STATE ON)
    else()
        set(${build_option}_VALUE false)
        set(${build_option}_STATE OFF)
    endif()
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/build_options.h.in
               ${QELTRA_GENERATED_DIR}/build_options.h @ONLY)
