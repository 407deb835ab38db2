# Qt 5.15 has the declarative registration macros (QML_ELEMENT, QML_FOREIGN)
# and the type registrar, but no CMake rule that runs them; this is that rule,
# doing what Qt 6's qt_add_qml_module does for a module's types.

# skyglass_qt5_qml_types(<plugin target> URI <uri> VERSION <major.minor>
#                        DECLARATIONS <headers...> FOREIGN <library targets...>
#                        QMLTYPES <output file>)
# Runs moc on the DECLARATIONS (compiled into the plugin) and on the public
# headers of each FOREIGN library, then the registrar, which writes the
# QMLTYPES file and the function qml_register_types_<uri>() into the plugin.
function(skyglass_qt5_qml_types plugin)
    cmake_parse_arguments(ARG "" "URI;VERSION;QMLTYPES" "DECLARATIONS;FOREIGN" ${ARGN})
    string(REPLACE "." ";" version "${ARG_VERSION}")
    list(GET version 0 major)
    list(GET version 1 minor)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/qmltypes)
    get_target_property(moc Qt5::moc IMPORTED_LOCATION)
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    get_filename_component(qt_bin_dir ${qmake} DIRECTORY)
    find_program(SKYGLASS_QMLTYPEREGISTRAR qmltyperegistrar HINTS ${qt_bin_dir} NO_DEFAULT_PATH REQUIRED)

    # moc needs the include paths to see QT_VERSION and the classes' bases.
    set(includes)
    foreach(target IN ITEMS ${ARG_FOREIGN} Qt5::Core Qt5::Gui Qt5::Qml Qt5::Quick)
        list(APPEND includes "-I$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
    endforeach()

    # The declarations: moc's code goes into the plugin, its description to the registrar.
    set(declarations_json)
    foreach(header IN LISTS ARG_DECLARATIONS)
        get_filename_component(name ${header} NAME_WE)
        get_filename_component(path ${header} ABSOLUTE)
        set(output ${work}/moc_${name}.cpp)
        add_custom_command(OUTPUT ${output} ${output}.json
            COMMAND ${moc} --output-json ${includes} -o ${output} ${path}
            DEPENDS ${path} COMMAND_EXPAND_LISTS VERBATIM)
        set_source_files_properties(${path} PROPERTIES SKIP_AUTOMOC ON)
        target_sources(${plugin} PRIVATE ${path} ${output})
        list(APPEND declarations_json ${output}.json)
    endforeach()

    # The foreign libraries: a description of every public class, not compiled.
    set(foreign_json)
    foreach(library IN LISTS ARG_FOREIGN)
        get_target_property(headers ${library} PUBLIC_HEADER)
        set(library_json)
        foreach(header IN LISTS headers)
            file(STRINGS ${header} meta REGEX "Q_OBJECT|Q_GADGET")
            if(NOT meta)
                continue()
            endif()
            get_filename_component(name ${header} NAME_WE)
            set(output ${work}/${library}/moc_${name}.cpp)
            add_custom_command(OUTPUT ${output}.json
                COMMAND ${moc} --output-json ${includes} -o ${output} ${header}
                DEPENDS ${header} COMMAND_EXPAND_LISTS VERBATIM)
            list(APPEND library_json ${output}.json)
        endforeach()
        add_custom_command(OUTPUT ${work}/${library}_metatypes.json
            COMMAND ${moc} --collect-json -o ${work}/${library}_metatypes.json ${library_json}
            DEPENDS ${library_json} VERBATIM)
        list(APPEND foreign_json ${work}/${library}_metatypes.json)
    endforeach()

    # Qt's own classes, for the bases (QQuickPaintedItem, QAbstractListModel).
    get_filename_component(qt_metatypes_dir "${Qt5Core_DIR}/../../metatypes" ABSOLUTE)
    foreach(module core gui qml quick)
        list(APPEND foreign_json ${qt_metatypes_dir}/qt5${module}_metatypes.json)
    endforeach()
    list(JOIN foreign_json "," foreign_list)

    set(registrations ${work}/${plugin}_qmltyperegistrations.cpp)
    add_custom_command(OUTPUT ${registrations} ${ARG_QMLTYPES}
        COMMAND ${moc} --collect-json -o ${work}/${plugin}_metatypes.json ${declarations_json}
        COMMAND ${SKYGLASS_QMLTYPEREGISTRAR} --import-name ${ARG_URI}
            --major-version ${major} --minor-version ${minor}
            --foreign-types=${foreign_list}
            --generate-qmltypes=${ARG_QMLTYPES}
            -o ${registrations} ${work}/${plugin}_metatypes.json
        DEPENDS ${declarations_json} ${foreign_json} ${SKYGLASS_QMLTYPEREGISTRAR}
        COMMENT "Type registration and type information of the QML module ${ARG_URI}"
        VERBATIM)
    target_sources(${plugin} PRIVATE ${registrations})
    target_include_directories(${plugin} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
