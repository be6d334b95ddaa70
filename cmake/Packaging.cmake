# Installing and packaging: `cmake --install` puts the program, its data (packed into one zip archive
# at install time, with the DejaVu fonts), a desktop entry, icons and the licence under the prefix;
# `cpack -G DEB` (or the `package` target) makes the Debian package.
include(GNUInstallDirs)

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
install(TARGETS ringsquad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ringsquad_game)
    install(TARGETS ringsquad_game LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ringsquad)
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
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ringsquad)

set(CPACK_PACKAGE_NAME ringsquad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ringsquad developers")
set(CPACK_PACKAGE_CONTACT "Ringsquad developers <ringsquad@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player squad action game for touch screens")
set(CPACK_PACKAGE_DESCRIPTION "Between battles you buy units and merge equal ones on a 3x3 grid; in a battle
your squad runs behind a floating joystick, recruits strays and shoots the nearest bots.")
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
