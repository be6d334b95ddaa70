# Bakes the levels' navigation tiles again into OUT and fails unless the files are those committed in
# SOURCE/assets/navmesh, byte for byte, with none missing and none left over. Run by CTest
# (navbake_current).
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ${NAVBAKE} ${OUT}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "rs_navbake failed: ${result}")
endif()
set(fix "run build/ci/tools/navbake/rs_navbake (it writes assets/navmesh) and commit the result")
file(GLOB made RELATIVE ${OUT} ${OUT}/*.navtile)
file(GLOB shipped RELATIVE ${SOURCE}/assets/navmesh ${SOURCE}/assets/navmesh/*.navtile)
if(NOT made)
    message(FATAL_ERROR "rs_navbake wrote no tiles into ${OUT}")
endif()
if(NOT made STREQUAL shipped)
    message(FATAL_ERROR "assets/navmesh holds [${shipped}], the levels build [${made}]; ${fix}")
endif()
foreach(name ${made})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${SOURCE}/assets/navmesh/${name}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "assets/navmesh/${name} differs from what rs_navbake makes; ${fix}")
    endif()
endforeach()
