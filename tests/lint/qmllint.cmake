# Runs qmllint over every QML file below SOURCE_DIR and fails on any warning.
# Inputs: QMLLINT, SOURCE_DIR, BINARY_DIR, QML_DIR (the build's modules), QT_QML_DIR (Qt's).
foreach(var QMLLINT SOURCE_DIR BINARY_DIR QML_DIR QT_QML_DIR)
    if(NOT ${var})
        message(FATAL_ERROR "qmllint check: ${var} is not set")
    endif()
endforeach()
if(NOT EXISTS "${QMLLINT}")
    message(FATAL_ERROR "qmllint check: no qmllint at '${QMLLINT}'")
endif()

# Every QML file of the tree, except what builds and tools put there.
file(GLOB_RECURSE all_files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.qml")
set(files)
foreach(f ${all_files})
    if(f MATCHES "^(build[^/]*|\\.[^/]*)/")
        continue()
    endif()
    set(abs "${SOURCE_DIR}/${f}")
    cmake_path(IS_PREFIX BINARY_DIR "${abs}" NORMALIZE in_build)
    if(NOT in_build)
        list(APPEND files "${abs}")
    endif()
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "qmllint check: no QML files found below ${SOURCE_DIR}")
endif()

# The resource lists the build generated for each QML module map a source file to
# its module, so qmllint sees the module's own C++ types and sibling components.
file(GLOB_RECURSE qrcs LIST_DIRECTORIES false "${BINARY_DIR}/*/.rcc/*.qrc")
set(resource_args)
foreach(q ${qrcs})
    list(APPEND resource_args --resource "${q}")
endforeach()

# Qt 6.4's tooling declares no 64-bit integer and no QImage, though the engine passes
# both to and from QML (ids are qint64; a thumbnail is a QImage). Its built-in types
# are read from the first import folder that has them, so a copy with those three
# added goes first; every other type is checked as Qt declares it.
set(shim "${BINARY_DIR}/qmllint-builtins")
file(READ "${QT_QML_DIR}/builtins.qmltypes" builtins)
string(FIND "${builtins}" "}" last REVERSE)
if(last LESS 0)
    message(FATAL_ERROR "qmllint check: cannot read ${QT_QML_DIR}/builtins.qmltypes")
endif()
string(SUBSTRING "${builtins}" 0 ${last} head)
set(extra "")
foreach(t qlonglong qulonglong)
    string(APPEND extra "    Component { name: \"${t}\"; extension: \"Number\"; accessSemantics: \"value\" }\n")
endforeach()
string(APPEND extra "    Component { name: \"QImage\"; accessSemantics: \"value\" }\n")
file(WRITE "${shim}/builtins.qmltypes" "${head}${extra}}\n")
file(COPY "${QT_QML_DIR}/jsroot.qmltypes" DESTINATION "${shim}")

execute_process(
    COMMAND "${QMLLINT}" --bare -I "${shim}" -I "${QML_DIR}" -I "${QT_QML_DIR}" ${resource_args} ${files}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
string(REGEX MATCHALL "(^|\n)Warning: [^\n]*" warnings "${out}")
list(LENGTH warnings nwarn)
if(out)
    message("${out}")
endif()
if(NOT rc EQUAL 0 OR nwarn GREATER 0)
    message(FATAL_ERROR "qmllint check: ${nwarn} warning(s) in ${count} QML files (exit code ${rc})")
endif()
message(STATUS "qmllint check: ${count} QML files, no warnings")
