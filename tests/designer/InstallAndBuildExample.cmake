# Installs the Kelo package of a built tree into a temporary prefix and builds the example against it in
# a temporary folder outside the source tree, as a separate project would.
#   cmake -DTREE=<build tree> -DEXAMPLE=<example sources> -DGENERATOR=<generator> -P InstallAndBuildExample.cmake
foreach(var TREE EXAMPLE GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(base "$ENV{TMPDIR}")
if(NOT base)
  set(base /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(work "${base}/kelo-package-${tag}")
set(prefix "${work}/prefix")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
endfunction()

run("installing the Kelo component" ${CMAKE_COMMAND} --install "${TREE}" --prefix "${prefix}" --component Kelo)

file(GLOB_RECURSE private_headers RELATIVE "${prefix}" "${prefix}/*_p.h")
if(private_headers)
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "private headers were installed: ${private_headers}")
endif()

# Only the package in the prefix may be found; the example's own folder stays clean.
run("configuring the example" ${CMAKE_COMMAND} -S "${EXAMPLE}" -B "${work}/build" -G "${GENERATOR}"
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS "${work}/build/CMakeCache.txt" found REGEX "^Kelo_DIR:")
if(NOT found MATCHES "^Kelo_DIR:PATH=${prefix}/")
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "the example found another Kelo package: ${found}")
endif()
run("building the example" ${CMAKE_COMMAND} --build "${work}/build")
if(NOT EXISTS "${work}/build/kelo_form")
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "the example's program was not built")
endif()
file(REMOVE_RECURSE "${work}")
message(STATUS "the example built against the package installed in a temporary prefix")
