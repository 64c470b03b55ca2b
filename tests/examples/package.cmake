# Installs the build tree into a fresh prefix, configures and builds the project in outside/
# against it with find_package(Zelvo), and runs its program on the sample model.
# Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, BUILD_TYPE, LAUNCHER (may be empty).
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/examples/outside -B ${build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DZV_EXAMPLES=${SOURCE_DIR}/examples)
run(${CMAKE_COMMAND} --build ${build})
run(${build}/printsql ${SOURCE_DIR}/samples/shop.dbs)
if(NOT out MATCHES "Customers\\.NAME like 'A%'")
    message(FATAL_ERROR "unexpected SQL:\n${out}")
endif()
message(STATUS "${out}")
