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
add_library(PostgreSQL::PostgreSQL STATIC IMPORTED)
set_target_properties(PostgreSQL::PostgreSQL PROPERTIES
  IMPORTED_LOCATION "${RELOGIO_LIBPQ_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${RELOGIO_LIBPQ_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "ws2_32;secur32;shell32")
