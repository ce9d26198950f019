# Builds the Linux release folder and archive (run by the package-linux target):
#   OUT_DIR/Vorn/ AppRun, vorn-app.json, bin/vorn, lib/, qml/Vorn/...
#   OUT_DIR/Vorn-<version>-linux-x86_64.tar.xz
# The archive holds only regular files and folders, as the updater accepts.
# Optional: -DHELPERS=<programs for bin/> (;-separated), -DARCHIVE=OFF (the
# folder only, as the packing test uses it).
foreach(var BUILD_DIR OUT_DIR APP_BINARY QML_DIR VERSION_NAME VERSION_CODE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "PackageLinux.cmake needs -D${var}=...")
    endif()
endforeach()

set(release ${OUT_DIR}/Vorn)
set(archive ${OUT_DIR}/Vorn-${VERSION_NAME}-linux-x86_64.tar.xz)
file(REMOVE_RECURSE ${release})
file(REMOVE ${archive})
file(MAKE_DIRECTORY ${release}/bin ${release}/lib ${release}/qml)

file(COPY ${APP_BINARY} ${HELPERS} DESTINATION ${release}/bin)
# The app's modules and their QML plugins are linked into bin/vorn; a build
# that still needs a libvorn_*.so of the build tree would not run anywhere else.
execute_process(COMMAND readelf -d ${APP_BINARY} OUTPUT_VARIABLE app_dynamic)
if(app_dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[(libvorn_[^]]*)\\]")
    message(FATAL_ERROR "the app needs ${CMAKE_MATCH_1}, which the release does not ship")
endif()
# The modules' qmldir and type files; their pages are compiled into the app.
file(COPY ${QML_DIR}/Vorn DESTINATION ${release}/qml
    PATTERN "*.a" EXCLUDE PATTERN "*.so" EXCLUDE)

# The build leaves its own folders in each binary's RUNPATH; a release run
# from there would load whatever another user planted in them. Each packed
# binary searches only the release's lib/ (named relative to itself) and
# then the system's folders.
file(GLOB_RECURSE binaries LIST_DIRECTORIES false ${release}/bin/* ${release}/lib/*.so* ${release}/qml/*.so*)
foreach(binary ${binaries})
    get_filename_component(folder ${binary} DIRECTORY)
    file(RELATIVE_PATH to_lib ${folder} ${release}/lib)
    if(to_lib STREQUAL "")
        set(runpath "$ORIGIN")
    else()
        set(runpath "$ORIGIN/${to_lib}")
    endif()
    execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic ERROR_QUIET RESULT_VARIABLE not_elf)
    if(NOT not_elf EQUAL 0)
        continue()
    endif()
    if(dynamic MATCHES "\((RUNPATH|RPATH)\)")
        file(RPATH_SET FILE ${binary} NEW_RPATH ${runpath})
    endif()
endforeach()

file(WRITE ${release}/AppRun [=[#!/bin/sh
# Starts Vorn from this release folder, with its own libraries first.
here=$(dirname "$(readlink -f "$0")")
LD_LIBRARY_PATH="$here/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH
exec "$here/bin/vorn" "$@"
]=])
file(CHMOD ${release}/AppRun PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(WRITE ${release}/vorn-app.json
    "{\"id\": \"vorn\", \"versionCode\": ${VERSION_CODE}, \"versionName\": \"${VERSION_NAME}\"}\n")

message(STATUS "Release folder: ${release}")
if(DEFINED ARCHIVE AND NOT ARCHIVE)
    return()
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cJf ${archive} --format=gnutar Vorn
    WORKING_DIRECTORY ${OUT_DIR}
    RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "could not pack ${archive}")
endif()
message(STATUS "Release archive: ${archive}")
