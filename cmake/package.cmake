# The distribution archive, krtrun-<version>.zip in the build directory, laid
# out as a FreeDOS package so that the package tools install it as it is and
# an unzip that drops folders puts every file straight into the game's
# directory:
#   APPINFO/KRTRUN.LSM   BIN/KRTRUN.EXE   BIN/KRTTOP.EXE
#   DOC/KRTRUN/KRTRUN.TXT   DOC/KRTRUN/FILE_ID.DIZ
# The texts come from package/, with the release filled in and DOS line ends.
# Every file is dated the first day of the release month, so that the
# archive is the same whenever it is made.

find_program(ZIP_EXECUTABLE zip REQUIRED)

set(_months January February March April May June July August September October November December)
if(NOT KRT_RELEASE_MONTH MATCHES "^([A-Z][a-z]+) ([0-9][0-9][0-9][0-9])$")
    message(FATAL_ERROR "VERSION: the second line must read like \"December 2026\"")
endif()
set(_year ${CMAKE_MATCH_2})
list(FIND _months ${CMAKE_MATCH_1} _month)
if(_month LESS 0)
    message(FATAL_ERROR "VERSION: no month called ${CMAKE_MATCH_1}")
endif()
math(EXPR _month "${_month} + 1")
if(_month LESS 10)
    set(_month 0${_month})
endif()
set(KRT_RELEASE_DATE ${_year}-${_month}-01)

set(PACKAGE_DIR ${PROJECT_BINARY_DIR}/package)
set(PACKAGE_ZIP ${PROJECT_BINARY_DIR}/krtrun-${KRT_VERSION}.zip)
configure_file(package/KRTRUN.LSM ${PACKAGE_DIR}/APPINFO/KRTRUN.LSM @ONLY NEWLINE_STYLE DOS)
configure_file(package/KRTRUN.TXT ${PACKAGE_DIR}/DOC/KRTRUN/KRTRUN.TXT @ONLY NEWLINE_STYLE DOS)
configure_file(package/FILE_ID.DIZ ${PACKAGE_DIR}/DOC/KRTRUN/FILE_ID.DIZ @ONLY NEWLINE_STYLE DOS)

set(_members
    APPINFO/KRTRUN.LSM BIN/KRTRUN.EXE BIN/KRTTOP.EXE
    DOC/KRTRUN/KRTRUN.TXT DOC/KRTRUN/FILE_ID.DIZ)
set(_texts ${PACKAGE_DIR}/APPINFO/KRTRUN.LSM ${PACKAGE_DIR}/DOC/KRTRUN/KRTRUN.TXT
    ${PACKAGE_DIR}/DOC/KRTRUN/FILE_ID.DIZ)
add_custom_command(
    OUTPUT ${PACKAGE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/BIN
    COMMAND ${CMAKE_COMMAND} -E copy ${DOS_DIST_DIR}/KRTRUN.EXE ${DOS_DIST_DIR}/KRTTOP.EXE ${PACKAGE_DIR}/BIN
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d "${KRT_RELEASE_DATE} 00:00" ${_members}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${PACKAGE_ZIP}
    # -k: DOS names and attributes; -X: no Unix extras; -D: no folder entries.
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_EXECUTABLE} -q -9 -k -X -D ${PACKAGE_ZIP} ${_members}
    WORKING_DIRECTORY ${PACKAGE_DIR}
    DEPENDS krtrun krttop ${DOS_DIST_DIR}/KRTRUN.EXE ${DOS_DIST_DIR}/KRTTOP.EXE ${_texts}
    COMMENT "Packing krtrun-${KRT_VERSION}.zip"
    VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${PACKAGE_ZIP})
