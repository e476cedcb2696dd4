# cmake -DSWISHE=swish-e -DCONF=settings -DINPUT=documents -DOUTPUT=index -P BuildKeywordIndex.cmake
# Runs swish-e on an index input in its external-program form, read from standard input.
execute_process(
    COMMAND "${SWISHE}" -c "${CONF}" -S prog -i stdin -v 0 -f "${OUTPUT}"
    INPUT_FILE "${INPUT}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUTPUT}" OR NOT EXISTS "${OUTPUT}.prop")
    message(FATAL_ERROR "swish-e could not index ${INPUT}:\n${output}")
endif()
