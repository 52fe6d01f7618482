# Regenerates the parameter and panel table into the build tree and compares it byte for
# byte with the committed source: cmake -DGENERATOR=.. -DOUTPUT=.. -DCOMMITTED=.. -P this.
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from the generator's output ${OUTPUT}; "
                      "build the target dw_regen_paramtable and commit the result")
endif()
