function(rs_set_warnings target)
    target_compile_options(${target} INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                               -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)
    # No -Wnull-dereference: it only acts with optimisation, where GCC 12 reports dereferences and
    # (-Wrestrict) overlapping copies inside inlined library code (streambuf, nlohmann's iterators,
    # std::string) that cannot happen. The sanitizer preset checks for the real thing at run time.
    target_compile_options(${target} INTERFACE $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
    if(RS_WERROR)
        target_compile_options(${target} INTERFACE -Werror)
    endif()
endfunction()
