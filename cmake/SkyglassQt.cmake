# The Qt the project builds with, chosen explicitly: with both installed,
# find_package(QT NAMES Qt6 Qt5) would pick Qt 6 without a word. Every target
# links Qt's versionless names (Qt::Core), which both provide.
set(SKYGLASS_QT_MAJOR 5 CACHE STRING "Major version of Qt to build with: 5 (5.15) or 6 (6.4 and later)")
set_property(CACHE SKYGLASS_QT_MAJOR PROPERTY STRINGS 5 6)
if(SKYGLASS_QT_MAJOR STREQUAL "5")
    set(SKYGLASS_QT_MINIMUM 5.15)
elseif(SKYGLASS_QT_MAJOR STREQUAL "6")
    set(SKYGLASS_QT_MINIMUM 6.4)
else()
    message(FATAL_ERROR "SKYGLASS_QT_MAJOR is 5 or 6, not \"${SKYGLASS_QT_MAJOR}\"")
endif()
set(SKYGLASS_QT Qt${SKYGLASS_QT_MAJOR})

# Each Qt major installs under names of its own, as Qt 5/Qt 6 and KF5/KF6 do:
# both can be installed side by side, and an application of one never finds
# or loads the library of the other. The Qt 5 build keeps the plain names.
if(SKYGLASS_QT_MAJOR STREQUAL "5")
    set(SKYGLASS_PACKAGE Skyglass)
    set(SKYGLASS_NAME skyglass)
else()
    set(SKYGLASS_PACKAGE Skyglass6)
    set(SKYGLASS_NAME skyglass6)
endif()

# skyglass_find_qt(<components...>)
macro(skyglass_find_qt)
    find_package(${SKYGLASS_QT} ${SKYGLASS_QT_MINIMUM} REQUIRED COMPONENTS ${ARGN})
endmacro()

# Version shims of the C++ code: the one header skyglassqt_p.h, for the
# library, the simulator, the viewer and the tests; never installed.
add_library(skyglass-qtshims INTERFACE)
target_include_directories(skyglass-qtshims INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/shims>)
