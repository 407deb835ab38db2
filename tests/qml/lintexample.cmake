# cmake -P script: README's QML example (the first qml block after
# "## Using it") through qmllint against the module as built. Any warning
# fails: every type, property and grouped property must resolve.
file(READ ${README} readme)
string(FIND "${readme}" "## Using it" section)
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "```qml\n" start)
math(EXPR start "${start} + 7")
string(SUBSTRING "${readme}" ${start} -1 readme)
string(FIND "${readme}" "```" end)
string(SUBSTRING "${readme}" 0 ${end} example)
file(WRITE ${WORK_DIR}/example.qml "${example}")

execute_process(COMMAND ${QMLLINT} -I ${IMPORT_DIR} ${WORK_DIR}/example.qml
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output)
    message(FATAL_ERROR "qmllint (${result}) on README's example:\n${output}")
endif()
