# Runs make_examples twice and compares the outputs with each other and with the examples of
# the source tree. -DTOOL=<make_examples> -DWORK=<scratch folder> -DEXPECTED=<examples folder>
file(REMOVE_RECURSE "${WORK}")
foreach(run first second)
    execute_process(COMMAND "${TOOL}" "${WORK}/${run}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "make_examples failed: ${result}")
    endif()
endforeach()

function(compare_trees left right what)
    file(GLOB_RECURSE left_files RELATIVE "${left}" "${left}/*.lwdoc/*" "${left}/*.vcf" "${left}/*.csv")
    file(GLOB_RECURSE right_files RELATIVE "${right}" "${right}/*.lwdoc/*" "${right}/*.vcf" "${right}/*.csv")
    list(SORT left_files)
    list(SORT right_files)
    if(NOT left_files STREQUAL right_files)
        message(FATAL_ERROR "${what}: the files differ:\n${left_files}\n${right_files}")
    endif()
    foreach(name IN LISTS left_files)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${left}/${name}" "${right}/${name}"
                        RESULT_VARIABLE different)
        if(different)
            message(FATAL_ERROR "${what}: \"${name}\" differs")
        endif()
    endforeach()
endfunction()

compare_trees("${WORK}/first" "${WORK}/second" "two runs of make_examples")
compare_trees("${WORK}/first" "${EXPECTED}" "the examples are out of date (run make_examples examples)")
