# Build options that change answers, both off by default. Off, BR Y computes with stored Reals
# throughout, its digits those that the tests and the acceptance scenarios pin down, and every
# entry line goes into the worksheet whatever its words. On, QELTRA_PRECISE_BEARINGS computes BR Y
# in double precision, accurate at every distance, and QELTRA_ENTRY_CHECKS refuses an entry line
# whose words cannot be a position. build_options.h gives both to the code as constants, and
# qeltra --version lists them, so that a reply can be matched to its build:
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
