# Installing and packaging: `cmake --install` puts the program, its data (packed into one zip archive
# at install time, with the DejaVu fonts), a desktop entry, icons, AppStream metadata, the manual page,
# the changelog and the licence under the prefix; `cpack -G DEB` (or the `package` target) makes the
# Debian package. Laid out as Debian lays out games: the program in games/, its private library in
# lib/games/ringsquad/ (found through the program's run path, so no ldconfig is needed), the data in
# share/ringsquad/.
include(GNUInstallDirs)
set(RS_APPSTREAM_ID org.example.ringsquad)
set(RS_PACKAGE_MAINTAINER "Ringsquad developers <ringsquad-developers@example.org>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")

# The font shipped with the data: the files fontconfig names for DejaVu Sans (fonts-dejavu-core).
find_program(RS_FC_MATCH fc-match)
foreach(style Book Bold)
    set(file "")
    if(RS_FC_MATCH)
        execute_process(COMMAND ${RS_FC_MATCH} -f "%{file}" "DejaVu Sans:style=${style}"
                        OUTPUT_VARIABLE file ERROR_QUIET)
    endif()
    if(NOT file MATCHES "DejaVuSans")
        message(FATAL_ERROR "DejaVu Sans ${style} not found through fontconfig (Debian package fonts-dejavu-core)")
    endif()
    set(RS_FONT_${style} ${file})
endforeach()
find_file(RS_FONT_COPYRIGHT copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH REQUIRED)

# The data folder of the installed game: the fonts and their licence beside the repository's assets.
set(RS_DATA_EXTRA ${PROJECT_BINARY_DIR}/data-extra)
file(MAKE_DIRECTORY ${RS_DATA_EXTRA}/fonts)
configure_file(${RS_FONT_Book} ${RS_DATA_EXTRA}/fonts/DejaVuSans.ttf COPYONLY)
configure_file(${RS_FONT_Bold} ${RS_DATA_EXTRA}/fonts/DejaVuSans-Bold.ttf COPYONLY)
configure_file(${RS_FONT_COPYRIGHT} ${RS_DATA_EXTRA}/fonts/LICENSE COPYONLY)
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright RS_COPYRIGHT_GAME)
file(READ ${RS_FONT_COPYRIGHT} RS_COPYRIGHT_FONTS)
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${RS_COPYRIGHT_GAME}\n${RS_COPYRIGHT_FONTS}")

option(RS_INSTALL_DATA_ARCHIVE "Install the data as one zip archive (else as a folder)" ON)
install(TARGETS ringsquad RUNTIME DESTINATION ${RS_INSTALL_GAMESDIR})
if(TARGET ringsquad_game)
    install(TARGETS ringsquad_game LIBRARY DESTINATION ${RS_INSTALL_PRIVATELIBDIR})
endif()
set(RS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/ringsquad)
if(RS_INSTALL_DATA_ARCHIVE)
    # Packed at install time from the source assets and the fonts.
    install(CODE "
        set(archive \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${RS_DATA_DIR}/data.zip\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${RS_DATA_DIR}\")
        message(STATUS \"Packing: \${archive}\")
        execute_process(COMMAND \"$<TARGET_FILE:rs_datapack>\" \"\${archive}\"
                                \"${PROJECT_SOURCE_DIR}/assets\" \"${RS_DATA_EXTRA}\"
                        RESULT_VARIABLE status OUTPUT_QUIET)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR \"rs_datapack failed (\${status})\")
        endif()")
else()
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ ${RS_DATA_EXTRA}/ DESTINATION ${RS_DATA_DIR}/assets)
endif()
install(FILES packaging/ringsquad.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
    install(FILES assets/icons/ringsquad-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ringsquad.png)
endforeach()
install(FILES assets/icons/ringsquad.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/${RS_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ringsquad)

# The changelog (Debian's format; its newest entry is this version) and the manual page, written by
# help2man from `ringsquad --help`, both compressed as Debian wants them (gzip -9n: no name, no time).
file(STRINGS packaging/changelog RS_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT RS_CHANGELOG_TOP MATCHES "^ringsquad \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: its first entry must be version ${PROJECT_VERSION} "
                        "(the project's version), found: ${RS_CHANGELOG_TOP}")
endif()
# The manual page carries the newest entry's date rather than the day of the build (help2man reads
# SOURCE_DATE_EPOCH), so that the same sources give the same page.
file(STRINGS packaging/changelog RS_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" RS_CHANGELOG_DATE "${RS_CHANGELOG_TRAILER}")
execute_process(COMMAND date -d "${RS_CHANGELOG_DATE}" +%s OUTPUT_VARIABLE RS_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE RS_DATE_STATUS)
if(NOT RS_DATE_STATUS EQUAL 0 OR RS_RELEASE_EPOCH STREQUAL "")
    message(FATAL_ERROR "packaging/changelog: no date in the newest entry's trailer line: ${RS_CHANGELOG_TRAILER}")
endif()
find_program(RS_GZIP gzip REQUIRED)
find_program(RS_HELP2MAN help2man)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND ${RS_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
                   DEPENDS packaging/changelog VERBATIM)
set(RS_PACKAGE_DOCS ${PROJECT_BINARY_DIR}/changelog.gz)
# The page is made by running the program: not in builds whose program cannot run here or is not
# shipped (sanitizers, fuzzing, another target's).
if(RS_HELP2MAN AND NOT CMAKE_CROSSCOMPILING AND NOT RS_SANITIZE AND NOT RS_BUILD_FUZZ)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/ringsquad.6.gz
                       COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${RS_RELEASE_EPOCH}
                               ${RS_HELP2MAN} --no-info --section=6 --version-string=${PROJECT_VERSION}
                               "--name=single-player squad action game for touch screens"
                               --output=${PROJECT_BINARY_DIR}/ringsquad.6 $<TARGET_FILE:ringsquad>
                       COMMAND ${RS_GZIP} -9n -f ${PROJECT_BINARY_DIR}/ringsquad.6
                       DEPENDS ringsquad VERBATIM)
    list(APPEND RS_PACKAGE_DOCS ${PROJECT_BINARY_DIR}/ringsquad.6.gz)
    install(FILES ${PROJECT_BINARY_DIR}/ringsquad.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
elseif(NOT RS_HELP2MAN)
    message(WARNING "help2man not found (Debian package help2man; scripts/setup installs it): "
                    "no manual page is installed")
endif()
add_custom_target(rs_package_docs ALL DEPENDS ${RS_PACKAGE_DOCS})
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ringsquad)

set(CPACK_PACKAGE_NAME ringsquad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ringsquad developers")
set(CPACK_PACKAGE_CONTACT "${RS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player squad action game for touch screens")
# Debian wants the lines of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Between battles you buy units and merge equal ones on a 3x3 grid.
In a battle your squad runs behind a floating joystick, recruits strays
and shoots the nearest bots; a level is won at the finish.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/copyright)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the runtime libraries, from what the program links
# The game's own library, where the build left it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src/game)
# SDL loads the GL, EGL and GLES libraries and Mesa's drivers at run time, so dpkg-shlibdeps cannot
# see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2, libgl1-mesa-dri")
include(CPack)
