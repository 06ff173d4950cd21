# The static libpq that scripts/build-windows cross-builds (RELOGIO_LIBPQ_DIR: its libpq folder) as
# the PostgreSQL::PostgreSQL target the Linux tree gets from FindPostgreSQL. That module wants the
# server's headers, which a client-only install has not; a static libpq also needs Windows' socket,
# security and shell libraries named by whoever links it.
set(RELOGIO_LIBPQ_DIR "" CACHE PATH "libpq for Windows: the folder holding include/libpq-fe.h and lib/libpq.a")
find_path(RELOGIO_LIBPQ_INCLUDE_DIR libpq-fe.h PATHS "${RELOGIO_LIBPQ_DIR}/include"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(RELOGIO_LIBPQ_LIBRARY NAMES libpq.a PATHS "${RELOGIO_LIBPQ_DIR}/lib"
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RELOGIO_LIBPQ_INCLUDE_DIR OR NOT RELOGIO_LIBPQ_LIBRARY)
  message(FATAL_ERROR "libpq for Windows not found under RELOGIO_LIBPQ_DIR='${RELOGIO_LIBPQ_DIR}'; "
                      "scripts/build-windows builds it and configures this tree")
endif()

# libpq carries PostgreSQL's own small pthread layer for Windows (a mutex is a CRITICAL_SECTION
# pointer there), under the same names as the winpthreads that the posix-thread C++ runtime links:
# a static link sees each twice, and the two do not share a mutex type. Renamed in a copy of the
# library, libpq keeps calling its own.
set(relogio_libpq_symbols pthread_getspecific pthread_mutex_init pthread_mutex_lock
                          pthread_mutex_unlock pthread_self pthread_setspecific)
set(relogio_libpq_renames "")
foreach(symbol IN LISTS relogio_libpq_symbols)
  string(APPEND relogio_libpq_renames "${symbol} relogio_pq_${symbol}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/libpq/renames.txt "${relogio_libpq_renames}")
find_program(RELOGIO_OBJCOPY NAMES x86_64-w64-mingw32-objcopy REQUIRED)
execute_process(
  COMMAND ${RELOGIO_OBJCOPY} --redefine-syms=${CMAKE_BINARY_DIR}/libpq/renames.txt
          ${RELOGIO_LIBPQ_LIBRARY} ${CMAKE_BINARY_DIR}/libpq/libpq.a
  RESULT_VARIABLE relogio_objcopy_result)
if(NOT relogio_objcopy_result EQUAL 0)
  message(FATAL_ERROR "could not rename libpq's pthread functions in ${RELOGIO_LIBPQ_LIBRARY}")
endif()
# A libpq rebuilt in place is copied again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RELOGIO_LIBPQ_LIBRARY})

add_library(PostgreSQL::PostgreSQL STATIC IMPORTED)
set_target_properties(PostgreSQL::PostgreSQL PROPERTIES
  IMPORTED_LOCATION "${CMAKE_BINARY_DIR}/libpq/libpq.a"
  INTERFACE_INCLUDE_DIRECTORIES "${RELOGIO_LIBPQ_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "ws2_32;secur32;shell32")
