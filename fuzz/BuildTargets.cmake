# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DCXX=clang++ [-DGENERATOR=...] [-DLAUNCHER=ccache] -P BuildTargets.cmake
# Configures and builds the fuzz targets with clang; a second run only rebuilds
# what changed.
set(args -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCMAKE_CXX_COMPILER=${CXX})
if(GENERATOR AND NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
    list(APPEND args -G ${GENERATOR})
endif()
if(LAUNCHER)
    list(APPEND args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz targets failed")
endif()
# Two jobs: the other tests run beside this build.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j2 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building the fuzz targets failed")
endif()
