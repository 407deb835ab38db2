# cmake -P script: unpacks the Debian packages of both Qt majors into a scratch
# root, checks that no file is shipped twice and that the libraries keep their
# ABI, then builds and runs the consumer against each major's packages, as an
# application on Debian would.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(GLOB debs ${DEB_DIR}/*.deb)
if(NOT debs)
    message(FATAL_ERROR "no packages in ${DEB_DIR}: scripts/skyglass package builds them")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${root})

set(shipped "")
foreach(deb IN LISTS debs)
    get_filename_component(package ${deb} NAME)
    run(dpkg-deb -x ${deb} ${root})
    execute_process(COMMAND dpkg-deb --fsys-tarfile ${deb} COMMAND tar -t
        OUTPUT_VARIABLE contents RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot list ${deb}")
    endif()
    string(REPLACE "\n" ";" contents "${contents}")
    foreach(path IN LISTS contents)
        # Folders are shared by design; files and links are not.
        if(path MATCHES "/$" OR path STREQUAL "")
            continue()
        endif()
        list(FIND shipped "${path}" index)
        if(NOT index EQUAL -1)
            message(FATAL_ERROR "${path} is shipped by two packages (one is ${package})")
        endif()
        list(APPEND shipped "${path}")
    endforeach()
endforeach()

execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
    OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)

# The ABI: every symbol that debian/<package>.symbols lists is still exported
# by the packaged library (optional ones aside); new ones are named, to be
# added there.
foreach(package libskyglass0.1 libskyglass6-0.1)
    file(STRINGS ${SYMBOLS_DIR}/${package}.symbols listed REGEX "^ ")
    file(STRINGS ${SYMBOLS_DIR}/${package}.symbols header LIMIT_COUNT 1)
    string(REGEX MATCH "^[^ ]+" soname "${header}")
    execute_process(COMMAND nm -D --defined-only --format=posix ${root}/usr/lib/${multiarch}/${soname}
        OUTPUT_VARIABLE exported RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot read the symbols of ${soname}")
    endif()
    string(REGEX REPLACE " [^\n]*" "" exported "${exported}")
    string(REPLACE "\n" ";" exported "${exported}")
    set(known "")
    foreach(line IN LISTS listed)
        string(REGEX REPLACE "^ (\\(optional\\))?([^@ ]+)@.*$" "\\2" symbol "${line}")
        list(APPEND known ${symbol})
        if(NOT line MATCHES "^ \\(optional\\)" AND NOT symbol IN_LIST exported)
            message(FATAL_ERROR "ABI break: ${soname} no longer exports ${symbol}")
        endif()
    endforeach()
    foreach(symbol IN LISTS exported)
        if(symbol AND NOT symbol IN_LIST known)
            message(STATUS "${soname} exports ${symbol}, which ${package}.symbols does not list yet")
        endif()
    endforeach()
endforeach()
foreach(qt 5 6)
    if(qt STREQUAL "5")
        set(package Skyglass)
    else()
        set(package Skyglass${qt})
    endif()
    set(consumer ${WORK_DIR}/consumer-qt${qt})
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${consumer} -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${root}/usr -DSKYGLASS_PACKAGE=${package})
    run(${CMAKE_COMMAND} --build ${consumer})
    run(${CMAKE_COMMAND} -E env QML2_IMPORT_PATH=${root}/usr/lib/${multiarch}/qt${qt}/qml ${consumer}/consumer)
    run(${CMAKE_CTEST_COMMAND} --test-dir ${consumer} --output-on-failure)
endforeach()
