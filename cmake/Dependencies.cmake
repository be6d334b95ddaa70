# All dependencies come from Debian packages (scripts/setup installs them); the browser build's are
# built from their Debian source packages (cmake/WebDependencies.cmake).
if(EMSCRIPTEN)
    include(cmake/WebDependencies.cmake)
    return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(TinyGLTF REQUIRED CONFIG)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Bullet's own CMake config names a library Debian does not ship; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
# Without fontconfig the font must come with the game's data.
pkg_check_modules(FONTCONFIG IMPORTED_TARGET fontconfig)

# Recast/Detour ships neither a .pc file nor a CMake config.
find_path(RECAST_INCLUDE_DIR DetourCrowd.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(DETOURCROWD_LIBRARY DetourCrowd REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
add_library(rs_recast INTERFACE)
target_include_directories(rs_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(rs_recast INTERFACE ${DETOURCROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(rs_stb INTERFACE)
target_include_directories(rs_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(RS_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(RS_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
