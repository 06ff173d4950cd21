# shellcheck shell=bash disable=SC2154  # $root comes from scripts/build-windows
# How the Windows program's libraries are made: Qt 6 and libpq from Debian's own source packages,
# cross-built with the project's mingw-w64 toolchain, static, into a cache folder per machine.
# Sourced by scripts/build-windows, which sets $root. The cache key covers this file, the Qt patch
# and the toolchain file, not the scripts that only use the cache: changing how the program itself
# is built must not throw away three quarters of an hour of Qt build.

relogio_mingw_root=${RELOGIO_MINGW_CACHE:-/var/cache/relogio/mingw}
relogio_mingw_recipe=${BASH_SOURCE[0]}
relogio_qt_patch=$root/cmake/qt6-base-mingw.patch
relogio_mingw_toolchain=$root/cmake/mingw-w64.cmake

# Qt must be the release of the host tools (moc, rcc, uic) that Debian installed, and the Windows
# program uses the libpq that the Linux one is built against: both are the installed packages'
# source packages, unless the archive no longer has that version (see relogio_resolve_sources).
relogio_qt_source=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
relogio_qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
relogio_pg_source=$(dpkg-query -W -f='${source:Package}' libpq-dev)
relogio_pg_version=$(dpkg-query -W -f='${source:Version}' libpq-dev)

# relogio_upstream VERSION: the upstream release of a Debian version (1:6.4.2+dfsg-10 -> 6.4.2).
relogio_upstream() {
  local v=${1#*:}
  v=${v%-*}
  printf '%s\n' "${v%%+*}"
}

# relogio_mingw_cache_dir: the cache folder for the chosen source versions, keyed by everything that
# shapes what is built: the sources, the cross compiler with its C runtime, the host Qt, the recipe.
relogio_mingw_cache_dir() {
  local key
  key=$(
    {
      printf '%s %s\n' "$relogio_qt_source" "$relogio_qt_version" "$relogio_pg_source" "$relogio_pg_version"
      dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
        mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools
      x86_64-w64-mingw32-g++-posix -v 2>&1 | tail -n 1
      sha256sum "$relogio_mingw_recipe" "$relogio_qt_patch" "$relogio_mingw_toolchain" | cut -d' ' -f1
    } | sha256sum | cut -c1-12
  )
  printf '%s/qt-%s-libpq-%s-%s\n' "$relogio_mingw_root" "$(relogio_upstream "$relogio_qt_version")" \
    "$(relogio_upstream "$relogio_pg_version")" "$key"
}

# relogio_private_apt DIR: an apt configuration of our own in DIR whose deb-src entries are the
# machine's own Debian sources; sets relogio_apt to the options that select it. The system's apt
# configuration and lists stay as they are, and no archive address is written down here.
relogio_private_apt() {
  local dir=$1
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache"
  rm -f "$dir/sources.list.d/"* "$dir/sources.list"
  : >"$dir/sources.list"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/I' /etc/apt/sources.list.d/debian.sources \
      >"$dir/sources.list.d/debian.sources"
  elif [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$dir/sources.list"
  fi
  if ! grep -qsE '^(Types:[[:space:]]*deb-src|deb-src[[:space:]])' "$dir/sources.list" "$dir/sources.list.d/"*; then
    echo "no Debian package sources found in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list" >&2
    return 1
  fi
  relogio_apt=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/sources.list.d"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache")
  DEBIAN_FRONTEND=noninteractive apt-get "${relogio_apt[@]}" update -q </dev/null >"$dir/update.log" 2>&1 \
    || { cat "$dir/update.log" >&2; return 1; }
}

# relogio_archive_version PACKAGE WANTED any|same-upstream: WANTED when the archive has it, else the
# archive's newest version (of the same upstream release, when asked); nothing when there is none.
relogio_archive_version() {
  local package=$1 wanted=$2 match=$3 v best=""
  for v in $(apt-cache "${relogio_apt[@]}" showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p'); do
    [ "$v" = "$wanted" ] && { printf '%s\n' "$v"; return; }
    [ "$match" = any ] || [ "$(relogio_upstream "$v")" = "$(relogio_upstream "$wanted")" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  printf '%s\n' "$best"
}

# relogio_resolve_sources: the versions to fetch. A Qt of another release would not match the host
# tools, so only its Debian revision may differ from the installed one; libpq may be newer.
relogio_resolve_sources() {
  local qt pg
  qt=$(relogio_archive_version "$relogio_qt_source" "$relogio_qt_version" same-upstream)
  pg=$(relogio_archive_version "$relogio_pg_source" "$relogio_pg_version" any)
  [ -n "$qt" ] || { echo "the archive has no $relogio_qt_source $(relogio_upstream "$relogio_qt_version") (the installed Qt's release)" >&2; return 1; }
  [ -n "$pg" ] || { echo "the archive has no source package $relogio_pg_source" >&2; return 1; }
  [ "$qt" = "$relogio_qt_version" ] || echo "note: $relogio_qt_source $relogio_qt_version is no longer in the archive; using $qt"
  [ "$pg" = "$relogio_pg_version" ] || echo "note: $relogio_pg_source $relogio_pg_version is no longer in the archive; using $pg"
  relogio_qt_version=$qt
  relogio_pg_version=$pg
}

# relogio_fetch_sources DIR: downloads both source packages into DIR (kept there: a later run
# after a failed or killed build does not download them again).
relogio_fetch_sources() {
  local dir=$1
  mkdir -p "$dir"
  # apt downloads as its own unprivileged user when it may write there.
  if id _apt >/dev/null 2>&1; then chown _apt "$dir"; fi
  (cd "$dir" && apt-get "${relogio_apt[@]}" source --download-only -q \
    "$relogio_qt_source=$relogio_qt_version" "$relogio_pg_source=$relogio_pg_version" </dev/null \
    >download.log 2>&1) || { cat "$dir/download.log" >&2; return 1; }
  grep -E '^(Fetched|Skipping)' "$dir/download.log" || true
}

# relogio_unpack DOWNLOADS PACKAGE VERSION DEST: the pristine upstream tree with Debian's folder
# beside it, none of Debian's patches applied.
relogio_unpack() {
  local dsc=$1/${2}_${3#*:}.dsc
  dpkg-source --skip-patches -x "$dsc" "$4" >"$4.unpack.log" 2>&1 || { cat "$4.unpack.log" >&2; return 1; }
}

# relogio_patch_qt SRC: Debian's security patches, where they apply (its packaging patches are for
# Linux builds), then the project's own patch, which must apply.
relogio_patch_qt() {
  local src=$1 p
  for p in $(grep -iE '^cve-' "$src/debian/patches/series" || true); do
    if patch -d "$src" -p1 --forward --dry-run -s <"$src/debian/patches/$p" >/dev/null 2>&1; then
      patch -d "$src" -p1 --forward -s <"$src/debian/patches/$p"
      echo "applied Debian's $p"
    else
      echo "skipped Debian's $p: it does not apply"
    fi
  done
  patch -d "$src" -p1 --forward -s <"$relogio_qt_patch"
  echo "applied $(basename "$relogio_qt_patch")"
}

# relogio_build_libpq SRC BUILD PREFIX JOBS: libpq without OpenSSL (SCRAM uses PostgreSQL's own
# hashing), as one static library: libpq.a holds the client and the port and common objects it uses,
# so a program links it with Windows' ws2_32, secur32 and shell32 only. PostgreSQL's own Windows
# build makes libpq.a the import library of libpq.dll, hence the archive put together here.
relogio_build_libpq() {
  local src=$1 build=$2 prefix=$3 jobs=$4 objs o
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
    --without-openssl --without-readline --without-zlib --without-icu --without-gssapi \
    --without-ldap --disable-nls >configure.log 2>&1) || { tail -n 40 "$build/configure.log" >&2; return 1; }
  make -s -C "$build/src/backend" -j "$jobs" generated-headers
  make -s -C "$build/src/port" -j "$jobs" libpgport_shlib.a
  make -s -C "$build/src/common" -j "$jobs" libpgcommon_shlib.a
  # The client's object files as its Makefile lists them, without the DLL's version resource.
  # shellcheck disable=SC2016  # $(OBJS) is for make
  objs=$(printf 'relogio-objs:\n\t@echo $(OBJS)\n' \
    | make -s -C "$build/src/interfaces/libpq" -f Makefile -f - WIN32RES= relogio-objs)
  # shellcheck disable=SC2086  # a list of file names from the Makefile
  make -s -C "$build/src/interfaces/libpq" -j "$jobs" $objs
  mkdir -p "$prefix/lib" "$prefix/include"
  {
    echo "CREATE $prefix/lib/libpq.a"
    for o in $objs; do echo "ADDMOD $build/src/interfaces/libpq/$o"; done
    echo "ADDLIB $build/src/common/libpgcommon_shlib.a"
    echo "ADDLIB $build/src/port/libpgport_shlib.a"
    echo "SAVE"
    echo "END"
  } | x86_64-w64-mingw32-ar -M
  x86_64-w64-mingw32-ranlib "$prefix/lib/libpq.a"
  cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/interfaces/libpq/libpq-events.h" \
    "$src/src/include/postgres_ext.h" "$build/src/include/pg_config_ext.h" "$prefix/include/"
}

# relogio_configure_qt SRC BUILD PREFIX: Core, Gui, Widgets and Test for 64-bit Windows, static with
# the static C++ runtime, release; the windows, offscreen and minimal platform plugins and the
# windowsvista style come with Gui and Widgets. Everything the program does not use is off, the
# third-party libraries are Qt's bundled copies (nothing from the mingw root sneaks in), and the
# host's Qt tools of the same release do the code generation. Debian's tarball leaves out the
# Windows tablet headers (src/3rdparty/wintab), hence no tablet events.
#
# The first build on a machine sits inside the first CI run, so it is made cheaper where it costs the
# program nothing: the widgets, dialogs, models, document formats and services that neither the program
# nor its tests use are left out (each guarded by its feature in Qt's sources), and the objects are
# built at -O1 instead of Qt's forced -O2/-O3 (QT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS keeps Qt from
# replacing the flags): a one-window program gains nothing measurable from the heavier optimisation.
# The input dialog stays, and with it the text edit and the spin box it needs: the windowsvista style
# includes its header without a feature guard, and names the table and tree views without one; the
# main window, its tool bar and menu bar stay too: Qt's Widgets library defines members of them in a
# source of its own (compat/removed_api.cpp).
#
# Text is laid out without HarfBuzz: Qt then maps characters to glyphs through the font engine and
# kerns them itself, as it does for any font that asks for no shaping. That is the whole of what Latin
# text needs (the program's texts, and Windows' own names of the time zones in Portuguese); only
# scripts that need shaping (Arabic, the Indic scripts) would be drawn letter by letter. HarfBuzz is
# the single largest part of the Qt build.
relogio_qt_unused_features=(
  graphicsview graphicseffect mdiarea dockwidget calendarwidget lcdnumber dial fontcombobox
  keysequenceedit splashscreen commandlinkbutton columnview undoview syntaxhighlighter
  colordialog fontdialog filedialog wizard errormessage progressdialog
  undocommand undostack undogroup textodfwriter textmarkdownreader textmarkdownwriter pdf movie
  systemtrayicon sessionmanager
  statusbar toolbox splitter progressbar textbrowser
  listwidget treewidget tablewidget whatsthis rubberband sizegrip
  filesystemmodel fscompleter style_stylesheet cssparser desktopservices ico
  imageformat_ppm imageformat_xbm image_heuristic_mask
  mimetype filesystemwatcher sharedmemory systemsemaphore commandlineparser xmlstream
  concatenatetablesproxymodel transposeproxymodel identityproxymodel sortfilterproxymodel
  hijricalendar islamiccivilcalendar jalalicalendar itemmodeltester
  harfbuzz
)
# What the program and its tests use, and what Qt's own sources need (above), asked for by name: Qt's
# configure then fails when a feature left out above takes one of these with it, instead of quietly
# building a Qt that the program cannot use or that does not build.
relogio_qt_used_features=(
  widgets testlib accessibility freetype regularexpression clipboard shortcut
  lineedit combobox datawidgetmapper standarditemmodel tabwidget stackedwidget toolbutton menu
  messagebox inputdialog style_windowsvista style_windows style_fusion
  tableview treeview mainwindow toolbar menubar
)
relogio_configure_qt() {
  local src=$1 build=$2 prefix=$3 f features=()
  for f in "${relogio_qt_unused_features[@]}"; do features+=("-DFEATURE_$f=OFF"); done
  for f in "${relogio_qt_used_features[@]}"; do features+=("-DFEATURE_$f=ON"); done
  mkdir -p "$build"
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$relogio_mingw_toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_gui=ON \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
    "${features[@]}" \
    >"$build/configure.log" 2>&1 || { tail -n 60 "$build/configure.log" >&2; return 1; }
}
