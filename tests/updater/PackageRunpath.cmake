# cmake -DPACKER=PackageLinux.cmake -DOUT_DIR=... (and PackageLinux's -D values) -P PackageRunpath.cmake
# Packs the release folder (no archive) and checks with readelf that every
# packed binary and plugin searches only folders relative to itself
# ($ORIGIN...) besides the system's: never the build tree's.
execute_process(
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${BUILD_DIR} -DOUT_DIR=${OUT_DIR} -DAPP_BINARY=${APP_BINARY}
        -DHELPERS=${HELPERS} -DQML_DIR=${QML_DIR} -DVERSION_NAME=${VERSION_NAME} -DVERSION_CODE=${VERSION_CODE}
        -DARCHIVE=OFF -P ${PACKER}
    RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "packing the release folder failed")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false ${OUT_DIR}/Vorn/*)
set(elves 0)
set(bad "")
foreach(f ${files})
    execute_process(COMMAND readelf -d ${f} OUTPUT_VARIABLE dynamic ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        continue()
    endif()
    math(EXPR elves "${elves} + 1")
    string(REGEX MATCHALL "\\((RUNPATH|RPATH)\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
    foreach(entry ${entries})
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" paths "${entry}")
        string(REPLACE ":" ";" paths "${paths}")
        foreach(p ${paths})
            if(NOT p MATCHES "^\\$ORIGIN(/|$)")
                string(APPEND bad "\n  ${f}: ${p}")
            endif()
        endforeach()
    endforeach()
endforeach()
# The app (its modules linked in) and the exchange helper.
if(elves LESS 2)
    message(FATAL_ERROR "only ${elves} binaries were packed")
endif()
if(NOT EXISTS ${OUT_DIR}/Vorn/bin/vorn)
    message(FATAL_ERROR "the release has no bin/vorn")
endif()
if(NOT EXISTS ${OUT_DIR}/Vorn/bin/vorn-exchange)
    message(FATAL_ERROR "the release has no bin/vorn-exchange")
endif()
if(bad)
    message(FATAL_ERROR "packed binaries search folders outside the release:${bad}")
endif()
message(STATUS "${elves} packed binaries search only their release's folders")
