# cmake -P script: install, configure and build the consumer, then run it and
# its own tests.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}")
    endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${CONSUMER_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${CONSUMER_DIR} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX})
run(${CMAKE_COMMAND} --build ${CONSUMER_DIR})
run(${CMAKE_COMMAND} -E env QML2_IMPORT_PATH=${QML_IMPORT_DIR} ${CONSUMER_DIR}/consumer)
run(${CMAKE_CTEST_COMMAND} --test-dir ${CONSUMER_DIR} --output-on-failure)
