# The build number of version x.y.z: x·100 + y·10 + z, as vorn-app.json and
# the manifest's versionCode carry it and as older builds compare it. The
# fold is one-to-one only while y and z stay below 10 (1.0.10 would equal
# 1.1.0, and 1.0.12 would pass 1.1.0), so such a version is refused unless
# VORN_VERSION_CODE gives its number by hand, above every code released before.
#
# In a configure, vorn_release_version_code() also keeps a code given by hand
# to its version (below).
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

# The code of a configure: as vorn_version_code(), with the build folder's
# memory of codes given by hand. A code given by hand stays bound to the
# version it was given for (the cache would otherwise carry it on to the
# next version, whose apps would then never be offered anything newer), and
# no code may fall to or below the highest one given by hand before.
function(vorn_release_version_code version out)
    vorn_version_code("${version}" code)
    set(bound "${VORN_VERSION_CODE_BOUND}")       # "<code>@<version>" of the last code given by hand
    set(highest "${VORN_VERSION_CODE_HIGHEST}")   # the highest code given by hand
    set(by_hand OFF)
    if(DEFINED VORN_VERSION_CODE AND NOT "${VORN_VERSION_CODE}" STREQUAL "")
        set(by_hand ON)
    endif()
    if(bound MATCHES "^([0-9]+)@(.*)$")
        set(bound_code ${CMAKE_MATCH_1})
        set(bound_version ${CMAKE_MATCH_2})
        if(by_hand AND code EQUAL bound_code AND NOT bound_version STREQUAL version)
            message(FATAL_ERROR
                "VORN_VERSION_CODE=${code} was given for version ${bound_version}, not for ${version}. "
                "Give ${version} its own code with -DVORN_VERSION_CODE=N (N above ${highest}), or "
                "-DVORN_VERSION_CODE= to use x·100+y·10+z.")
        endif()
    endif()
    if(NOT "${highest}" STREQUAL "" AND NOT (by_hand AND code EQUAL bound_code AND bound_version STREQUAL version))
        if(NOT code GREATER highest)
            message(FATAL_ERROR
                "version ${version}: its build number ${code} is not above ${highest}, given by hand for "
                "version ${bound_version}; installed apps would never be offered it. Configure with "
                "-DVORN_VERSION_CODE=N, N above ${highest}.")
        endif()
    endif()
    if(by_hand)
        set(VORN_VERSION_CODE_BOUND "${code}@${version}" CACHE INTERNAL "the last VORN_VERSION_CODE given by hand and its version")
        if("${highest}" STREQUAL "" OR code GREATER highest)
            set(VORN_VERSION_CODE_HIGHEST "${code}" CACHE INTERNAL "the highest VORN_VERSION_CODE given by hand")
        endif()
    endif()
    set(${out} ${code} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    vorn_version_code("${VERSION}" code)
    message(STATUS "versionCode=${code}")
endif()
