# The autopilot plays from a new save, headless, with seed 5: once on one thread and once with the
# parallel loops on four. The scene dumps at the end must be identical.
#   cmake -DGAME=<ringsquad> -DWORK=<scratch folder> -P HeadlessDeterminism.cmake
foreach(threads 1 4)
    file(REMOVE_RECURSE ${WORK}/run${threads})
    file(MAKE_DIRECTORY ${WORK}/run${threads})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env RS_THREADS=${threads} SDL_AUDIODRIVER=dummy
                ${GAME} --headless --autoplay --frames 1500 --seed 5 --data-dir ${WORK}/run${threads}
                --dump ${WORK}/dump${threads}.json
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the headless run on ${threads} thread(s) failed: ${status}")
    endif()
endforeach()
file(READ ${WORK}/dump1.json single)
file(READ ${WORK}/dump4.json parallel)
if(NOT single STREQUAL parallel)
    message(FATAL_ERROR "the dumps of the runs on 1 and 4 threads differ: ${WORK}/dump1.json ${WORK}/dump4.json")
endif()
string(LENGTH "${single}" size)
message(STATUS "identical dumps (${size} characters)")
