# The build number of version x.y.z: x·100 + y·10 + z, as vorn-app.json and
# the manifest's versionCode carry it and as older builds compare it. The
# fold is one-to-one only while y and z stay below 10 (1.0.10 would equal
# 1.1.0, and 1.0.12 would pass 1.1.0), so such a version is refused unless
# VORN_VERSION_CODE gives its number by hand, above every code released before.
#
# As a script, for the configure check's test:
#   cmake -DVERSION=x.y.z [-DVORN_VERSION_CODE=N] -P VersionCode.cmake   prints the code

function(vorn_version_code version out)
    if(DEFINED VORN_VERSION_CODE AND NOT "${VORN_VERSION_CODE}" STREQUAL "")
        if(NOT VORN_VERSION_CODE MATCHES "^[1-9][0-9]*$")
            message(FATAL_ERROR "VORN_VERSION_CODE must be a positive whole number, not '${VORN_VERSION_CODE}'")
        endif()
        set(${out} ${VORN_VERSION_CODE} PARENT_SCOPE)
        return()
    endif()
    if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
        message(FATAL_ERROR "version '${version}' is not x.y.z: set VORN_VERSION_CODE")
    endif()
    set(major ${CMAKE_MATCH_1})
    set(minor ${CMAKE_MATCH_2})
    set(patch ${CMAKE_MATCH_3})
    if(minor GREATER 9 OR patch GREATER 9)
        message(FATAL_ERROR
            "version ${version}: its build number x·100+y·10+z would collide with another version's "
            "(y and z must stay below 10). Configure with -DVORN_VERSION_CODE=N, N above every "
            "versionCode released before.")
    endif()
    math(EXPR code "${major} * 100 + ${minor} * 10 + ${patch}")
    set(${out} ${code} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    vorn_version_code("${VERSION}" code)
    message(STATUS "versionCode=${code}")
endif()
