# Precompiled headers. Most of the compile time of a source here goes to reading the same standard, Qt
# Widgets and GoogleTest headers once more; two headers, each precompiled once per tree, serve every
# target compiled against Qt Widgets: one the program's own libraries and programs, one the test
# programs, which also read GoogleTest's.
#
# A precompiled header serves only sources compiled with the options and Qt modules it was made with
# (otherwise GCC reads the headers as if there were none, with the warning -Winvalid-pch asks for), so
# relogio_reuse_precompiled_headers() hands it to the targets that link Qt Widgets and to no others.
# It is called once, after every target of the tree is defined.

set(RELOGIO_PRECOMPILED_HEADERS
  <algorithm> <chrono> <cstdint> <filesystem> <functional> <memory> <optional> <string> <thread> <vector>
  <QApplication> <QByteArray> <QDir> <QFile> <QLabel> <QLineEdit> <QObject> <QPointer> <QString>
  <QStringList> <QTimer> <QWidget>)

# relogio_linked(<target> <var>): every library the target links, directly or through the libraries it
# links (the walk stops at imported libraries, which it names).
function(relogio_linked target var)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    # $<LINK_ONLY:x> names x.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    get_target_property(imported "${item}" IMPORTED)
    get_target_property(type "${item}" TYPE)
    if(aliased)
      list(APPEND queue "${aliased}")
    elseif(NOT imported)
      set(properties INTERFACE_LINK_LIBRARIES)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND properties LINK_LIBRARIES)
      endif()
      foreach(property IN LISTS properties)
        get_target_property(libs "${item}" ${property})
        if(libs)
          list(APPEND queue ${libs})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${var} ${seen} PARENT_SCOPE)
endfunction()

# The targets defined in a folder of this source tree and in the folders below it.
function(relogio_targets_under dir var)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${sub}" NORMALIZE inside)
    if(inside)
      relogio_targets_under("${sub}" more)
      list(APPEND targets ${more})
    endif()
  endforeach()
  set(${var} ${targets} PARENT_SCOPE)
endfunction()

function(relogio_precompiled_header_donor name)
  add_library(${name} STATIC "${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp")
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

function(relogio_reuse_precompiled_headers)
  relogio_targets_under("${CMAKE_SOURCE_DIR}" targets)
  relogio_precompiled_header_donor(relogio_pch_program Qt6::Widgets)
  target_precompile_headers(relogio_pch_program PRIVATE ${RELOGIO_PRECOMPILED_HEADERS})
  if(TARGET GTest::gtest)
    set(gtest GTest::gtest)
  else()
    # The Windows tree builds GoogleTest from its sources.
    set(gtest gtest)
  endif()
  relogio_precompiled_header_donor(relogio_pch_tests Qt6::Widgets ${gtest})
  target_precompile_headers(relogio_pch_tests PRIVATE ${RELOGIO_PRECOMPILED_HEADERS} <gtest/gtest.h>)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    # A Windows GUI program gets Qt's entry point, whose define (QT_NEEDS_QMAIN) the headers were not
    # precompiled with; the program has only a main source anyway.
    get_target_property(gui_program ${target} WIN32_EXECUTABLE)
    if(gui_program)
      continue()
    endif()
    relogio_linked(${target} linked)
    if(NOT "Qt6::Widgets" IN_LIST linked)
      continue()
    endif()
    if(gtest IN_LIST linked)
      target_precompile_headers(${target} REUSE_FROM relogio_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM relogio_pch_program)
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  endforeach()
endfunction()
