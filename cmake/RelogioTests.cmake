# relogio_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable. Database and end-to-end tests (LABEL db, e2e) become a CTest test each, so
# that each runs in a process of its own, with a timeout and a line of the report of its own: they wait
# on servers, services and programs. The quick unit and widget tests of a program (any other label) run
# together as one CTest test named after the program: starting the process costs far more than such a
# case (a third of a second under the sanitizers or Wine, against milliseconds), and GoogleTest's brief
# output names each failed case. One case of such a program:
#   GTEST_FILTER='Suite.Case' ctest -R '^controls_edit_tests$' --output-on-failure
#
# In the Windows tree the executable runs under Wine (the toolchain's emulator) and its tests carry the
# label wine and the prefix "wine." that keeps them apart from the same tests of the Linux tree; the
# database ones are listed when ctest starts, in the prefix scripts/test creates. Wine hands a program
# WINEQT_* as QT_* (it drops QT_* itself); the offscreen platform on Windows finds fonts only in its
# font folder.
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
  if(T_LABEL STREQUAL "db" OR T_LABEL STREQUAL "e2e")
    set(each_case TRUE)
  else()
    set(each_case FALSE)
  endif()
  if(WIN32)
    if(T_GUI)
      # A static Qt links the windows platform plugin only.
      qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
    set(fonts "WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu")
    if(each_case)
      gtest_discover_tests(${name}
        TEST_PREFIX "wine."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES
          LABELS wine
          TIMEOUT 120
          ENVIRONMENT "${fonts}"
      )
    else()
      add_test(NAME wine.${name} COMMAND ${name} --gtest_brief=1)
      # ctest runs the Windows tree's tests from the Linux tree's folders (tests/platform/WineTests.cmake).
      set_tests_properties(wine.${name} PROPERTIES LABELS wine TIMEOUT 120 ENVIRONMENT "${fonts}"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    return()
  endif()
  if(each_case)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES
        LABELS "${T_LABEL}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    )
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
