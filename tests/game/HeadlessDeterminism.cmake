# The autopilot plays from a new save, headless, with seed 5, twice. The scene dumps at the end must
# be identical.
#   cmake -DGAME=<ringsquad> -DWORK=<scratch folder> -P HeadlessDeterminism.cmake
foreach(run 1 2)
    file(REMOVE_RECURSE ${WORK}/run${run})
    file(MAKE_DIRECTORY ${WORK}/run${run})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                ${GAME} --headless --autoplay --frames 1500 --seed 5 --data-dir ${WORK}/run${run}
                --dump ${WORK}/dump${run}.json
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "headless run ${run} failed: ${status}")
    endif()
endforeach()
file(READ ${WORK}/dump1.json first)
file(READ ${WORK}/dump2.json second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "the dumps of two runs with the same seed differ: ${WORK}/dump1.json ${WORK}/dump2.json")
endif()
string(LENGTH "${first}" size)
message(STATUS "identical dumps (${size} characters)")
