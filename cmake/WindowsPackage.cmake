# The Windows zip, qeltra-<version>-windows-x86_64.zip: the program, the gateway that BPQ32
# reaches it through, an example help file and the README for Windows sysops, all at the top of
# the zip (`make package PRESET=windows`).
install(TARGETS qeltra qeltra-gateway RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/QELTRA.REP DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/README-Windows.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qeltra)
set(CPACK_PACKAGE_VENDOR "The Qeltra developers")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
