# vorn_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable registered with CTest. Tests always run offscreen and
# find the project's QML modules through VORN_QML_DIR.
function(vorn_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    qt_add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    # A test that links an area's module also gets its QML plugin, so the
    # module's pages (and every module they import) load in the test.
    foreach(lib ${T_LIBS})
        if(TARGET ${lib}plugin)
            target_link_libraries(${name} PRIVATE ${lib}plugin)
        endif()
    endforeach()
    target_compile_definitions(${name} PRIVATE
        VORN_QML_DIR="${QT_QML_OUTPUT_DIRECTORY}"
        VORN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    # Pages that walk every screen take over a minute alone and several on a
    # small, busy machine; a hung test is still stopped well inside the run.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic"
        TIMEOUT 600)
endfunction()

# vorn_uses_modules(<target> <module targets...>)
# The target's QML imports these modules (and its C++ may use their classes).
# Each module is a static library with a static QML plugin: linking both means
# whoever links the target also gets, registered at start, every module its
# pages import, and CMake sees the whole import graph.
function(vorn_uses_modules target)
    foreach(m ${ARGN})
        target_link_libraries(${target} PUBLIC ${m} ${m}plugin)
    endforeach()
endfunction()
