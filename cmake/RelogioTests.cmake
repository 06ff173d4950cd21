# relogio_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable; each of its tests becomes a CTest test carrying the label, so that ctest
# runs every test in a process of its own.
set(RELOGIO_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp")

function(relogio_add_test name)
  cmake_parse_arguments(T "GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} relogio_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} relogio_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${T_LABEL}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${RELOGIO_LSAN_SUPPRESSIONS};ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1"
  )
endfunction()
