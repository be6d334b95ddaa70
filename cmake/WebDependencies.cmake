# The browser build's dependencies: the libraries scripts/web-libs built with emscripten from Debian's
# source packages (RS_WEB_LIBS, the prefix it prints), under the same target names as the desktop
# build's, so that every module links the same way. What a browser has no use for (libzip, epoxy,
# fontconfig, Vorbis encoding for the sound tool) is an empty target here; the few sources that used
# them have a web form in src/platform/os/web/.
if(NOT RS_WEB_LIBS OR NOT EXISTS "${RS_WEB_LIBS}/.complete")
    message(FATAL_ERROR "RS_WEB_LIBS must name the folder scripts/web-libs prints (got '${RS_WEB_LIBS}')")
endif()
set(_inc "${RS_WEB_LIBS}/include")
set(_lib "${RS_WEB_LIBS}/lib")

function(rs_web_library name)
    cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    if(ARG_INCLUDES)
        set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                                 INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
    endif()
    set(libs "")
    foreach(l ${ARG_LIBS})
        if(NOT EXISTS "${_lib}/lib${l}.a")
            message(FATAL_ERROR "${_lib}/lib${l}.a is missing: run scripts/web-libs again")
        endif()
        list(APPEND libs "${_lib}/lib${l}.a")
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs};${ARG_OPTIONS}")
endfunction()

rs_web_library(SDL2::SDL2 INCLUDES "${_inc}/SDL2" LIBS SDL2)
rs_web_library(PkgConfig::SDL2_MIXER INCLUDES "${_inc}/SDL2" LIBS SDL2_mixer)
rs_web_library(PkgConfig::BULLET INCLUDES "${_inc}/bullet;${_inc}"
               LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
rs_web_library(PkgConfig::IMGUI INCLUDES "${_inc}/imgui;${_inc}/stb" LIBS imgui stb)
rs_web_library(TinyGLTF::TinyGLTF INCLUDES "${_inc}" LIBS tinygltf stb)
rs_web_library(rs_recast INCLUDES "${_inc}/recastnavigation" LIBS DetourCrowd Detour Recast)
rs_web_library(rs_stb INCLUDES "${_inc}/stb")
rs_web_library(glm::glm INCLUDES "${_inc}")
rs_web_library(nlohmann_json::nlohmann_json INCLUDES "${_inc}")
# OpenGL ES 3.0 is WebGL 2, reached through emscripten's own GLES3 headers; the shim answers epoxy's
# two questions (desktop GL or ES, which version).
rs_web_library(PkgConfig::EPOXY INCLUDES "${PROJECT_SOURCE_DIR}/src/platform/os/web/include")
rs_web_library(PkgConfig::LIBZIP)
rs_web_library(PkgConfig::VORBIS)
rs_web_library(Threads::Threads)
set(FONTCONFIG_FOUND FALSE)
# What emscripten 3.1.6's libc++ lacks of C++20 (<coroutine>, floating-point <charconv>), for every
# target of ours.
rs_web_library(rs_web_compat INCLUDES "${PROJECT_SOURCE_DIR}/src/platform/os/web/include")
