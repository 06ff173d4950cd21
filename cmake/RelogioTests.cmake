# relogio_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [GUI] [PG10 <filter>])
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
# PG10 <filter>: the database or end-to-end cases that the GoogleTest filter picks (* for all) also run
# against the second server scripts/test starts, PostgreSQL 10, as tests named pg10.<suite>.<case>
# (RELOGIO_TEST_SERVER=10 makes tests/support/TestCluster.h name that server). Only where the statements
# or the server's answers depend on its version: the Linux tree only.
#
# A discovered test takes one environment variable only (GoogleTest's module splits a list into
# separate properties): the test mains choose the offscreen platform themselves and carry the
# sanitizers' settings compiled in (tests/support).
set(RELOGIO_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp")

function(relogio_add_test name)
  cmake_parse_arguments(T "GUI" "LABEL;PG10" "SOURCES;LIBS" ${ARGN})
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
    set(prefix "wine.")
    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    set(properties LABELS wine TIMEOUT 120 ENVIRONMENT "WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu")
  else()
    set(prefix "")
    set(discovery DISCOVERY_TIMEOUT 60)
    set(properties LABELS "${T_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  set(each_case_labels db e2e)
  if(T_LABEL IN_LIST each_case_labels)
    gtest_discover_tests(${name} TEST_PREFIX "${prefix}" ${discovery} PROPERTIES ${properties})
    if(T_PG10 AND NOT WIN32)
      # The test mains choose the offscreen platform themselves, so the one variable can name the server.
      gtest_discover_tests(${name} TEST_PREFIX "pg10." TEST_FILTER "${T_PG10}" ${discovery}
        PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "RELOGIO_TEST_SERVER=10")
    endif()
  else()
    add_test(NAME ${prefix}${name} COMMAND ${name} --gtest_brief=1)
    # The working folder is named: ctest runs the Windows tree's tests from the Linux tree's folders
    # (tests/platform/WineTests.cmake).
    set_tests_properties(${prefix}${name} PROPERTIES ${properties} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
