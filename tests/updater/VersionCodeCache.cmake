# Configures a tiny project in one build folder again and again, as a release
# manager would from version to version, and checks which codes the build
# folder accepts.
#   cmake -DVERSION_CODE_FILE=<updater/VersionCode.cmake> -DWORK=<folder> -P VersionCodeCache.cmake
foreach(var VERSION_CODE_FILE WORK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "VersionCodeCache.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/src)
file(WRITE ${WORK}/src/CMakeLists.txt "
cmake_minimum_required(VERSION 3.16)
project(Probe VERSION \${V} LANGUAGES NONE)
include(${VERSION_CODE_FILE})
vorn_release_version_code(\"\${PROJECT_VERSION}\" code)
message(STATUS \"versionCode=\${code}\")
")

# Each step: the version, the -D for the code ("-" for none), what must show.
set(steps
    "1.0.9|-|versionCode=109"
    "1.0.10|-DVORN_VERSION_CODE=111|versionCode=111"
    "1.0.10|-|versionCode=111"
    "1.0.11|-|was given for version 1.0.10, not for 1.0.11"
    "1.1.0|-DVORN_VERSION_CODE=|build number 110 is not above 111"
    "1.1.0|-DVORN_VERSION_CODE=105|build number 105 is not above 111"
    "1.1.0|-DVORN_VERSION_CODE=112|versionCode=112"
    "1.1.1|-DVORN_VERSION_CODE=|build number 111 is not above 112"
    "1.2.0|-DVORN_VERSION_CODE=|versionCode=120")
foreach(step ${steps})
    string(REPLACE "|" ";" step "${step}")
    list(GET step 0 version)
    list(GET step 1 code)
    list(GET step 2 expected)
    set(args -S ${WORK}/src -B ${WORK}/build -DV=${version})
    if(NOT code STREQUAL "-")
        list(APPEND args ${code})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${version} ${code}: expected '${expected}', got:\n${out}${err}")
    endif()
    if(expected MATCHES "^versionCode=" AND NOT status EQUAL 0)
        message(FATAL_ERROR "${version} ${code}: the configure failed:\n${out}${err}")
    endif()
    if(NOT expected MATCHES "^versionCode=" AND status EQUAL 0)
        message(FATAL_ERROR "${version} ${code}: the configure passed")
    endif()
    message(STATUS "${version} ${code}: ${expected}")
endforeach()
