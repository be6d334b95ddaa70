# Makes the ground patterns again into OUT and fails unless every file equals the committed one in
# SOURCE/assets/textures, byte for byte. Run by CTest (texgen_reproducible).
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${TEXGEN} ${OUT} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "rs_texgen failed: ${result}")
endif()
file(GLOB made RELATIVE ${OUT} ${OUT}/*.png)
if(NOT made)
    message(FATAL_ERROR "rs_texgen wrote no pictures into ${OUT}")
endif()
foreach(name ${made})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${SOURCE}/assets/textures/${name}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "assets/textures/${name} differs from what rs_texgen makes; "
                            "run build/ci/tools/texgen/rs_texgen assets/textures and commit the result")
    endif()
endforeach()
