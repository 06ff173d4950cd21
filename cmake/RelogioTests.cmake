# relogio_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable; each of its tests becomes a CTest test carrying the label, so that ctest
# runs every test in a process of its own.
#
# In the Windows tree the executable runs under Wine (the toolchain's emulator): its tests are listed
# when ctest starts, in the prefix scripts/test creates, and carry the label wine and the prefix "wine."
# that keeps them apart from the same tests of the Linux tree. Wine hands a program WINEQT_* as QT_*
# (it drops QT_* itself); the offscreen platform on Windows finds fonts only in its font folder.
#
# A discovered test takes one environment variable only (GoogleTest's module splits a list into
# separate properties): the test mains choose the offscreen platform themselves and carry the
# sanitizers' settings compiled in (tests/support).
set(RELOGIO_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp")

function(relogio_add_test name)
  cmake_parse_arguments(T "GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} relogio_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} relogio_test_main)
  endif()
  if(WIN32)
    if(T_GUI)
      # A static Qt links the windows platform plugin only.
      qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
    gtest_discover_tests(${name}
      TEST_PREFIX "wine."
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES
        LABELS wine
        TIMEOUT 120
        ENVIRONMENT "WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu"
    )
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${T_LABEL}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  )
endfunction()
