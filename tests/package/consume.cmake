# cmake -P script: install, configure and build the consumer, then run it and
# its own tests.
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE ${PREFIX} ${CONSUMER_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

# Both Qt majors install side by side: every file of the Qt 6 build carries
# its major in its path (skyglass6, Skyglass6, Viewer6 or qt6), and no file of the
# Qt 5 build does, so no file is installed by both.
file(STRINGS ${BUILD_DIR}/install_manifest.txt installed)
foreach(file IN LISTS installed)
    file(RELATIVE_PATH path ${PREFIX} ${file})
    string(REGEX MATCH "(skyglass6|Skyglass6|Viewer6|qt6)" major_named "${path}")
    if((QT_MAJOR STREQUAL "6") AND NOT major_named)
        message(FATAL_ERROR "${path} would be installed by the Qt 5 build too")
    elseif((QT_MAJOR STREQUAL "5") AND major_named)
        message(FATAL_ERROR "${path} is named after Qt 6")
    endif()
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${CONSUMER_DIR} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX}
    -DSKYGLASS_PACKAGE=${PACKAGE})
run(${CMAKE_COMMAND} --build ${CONSUMER_DIR})
run(${CMAKE_COMMAND} -E env QML2_IMPORT_PATH=${QML_IMPORT_DIR} ${CONSUMER_DIR}/consumer)
run(${CMAKE_CTEST_COMMAND} --test-dir ${CONSUMER_DIR} --output-on-failure)
