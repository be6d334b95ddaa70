# Runs the data tools of the real program (cmake -P, from CTest):
#   -DMODE=doc:    `ringsquad doc` must equal docs/components.md
#   -DMODE=schema: every shipped scene and template must validate against `ringsquad schema`,
#                  and a broken fixture must not
# with -DRINGSQUAD=<program> -DSOURCE=<source folder> -DOUT=<folder for the outputs>.
file(MAKE_DIRECTORY "${OUT}")
if(MODE STREQUAL "doc")
    execute_process(COMMAND "${RINGSQUAD}" doc "${OUT}/components.md" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "ringsquad doc failed (${rc})")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/components.md"
                            "${SOURCE}/docs/components.md" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "docs/components.md is out of date: run `ringsquad doc docs/components.md` "
                            "(the program is ${RINGSQUAD}) and commit the result")
    endif()
elseif(MODE STREQUAL "schema")
    execute_process(COMMAND "${RINGSQUAD}" schema "${OUT}/scene.schema.json" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "ringsquad schema failed (${rc})")
    endif()
    set(validate python3 "${SOURCE}/tools/schema/validate.py" "${OUT}/scene.schema.json")
    execute_process(COMMAND ${validate} "${SOURCE}/assets/scenes" "${SOURCE}/assets/templates"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "shipped scenes or templates do not validate against the schema (${rc})")
    endif()
    execute_process(COMMAND ${validate} "${SOURCE}/tests/game/fixtures/schema_broken.json"
                    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    foreach(expected "'sizee' was unexpected" "is too short" "'heavy' is not of type 'number'"
                     "'Nope' is not one of" "'Foo' does not match" "-3 is less than the minimum of 0"
                     "'Boxx' is not one of" "'Bots' is not one of")
        string(FIND "${out}" "${expected}" at)
        if(rc EQUAL 0 OR at EQUAL -1)
            message(FATAL_ERROR "the schema let a broken file through (missing: ${expected}):\n${out}")
        endif()
    endforeach()
else()
    message(FATAL_ERROR "MODE must be doc or schema")
endif()
