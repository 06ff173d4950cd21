# The Debian packages that scripts/test, scripts/run and scripts/build-windows install, kept in this one
# place, and the check that what the scripts call is really there afterwards. Sourced by the scripts.
#
# One row per thing a script relies on: which scripts need it (t = scripts/test, r = scripts/run,
# w = scripts/build-windows), the package that ships it, and the thing itself: a command looked up on
# PATH, or an absolute path (a glob is allowed) for what is not a command on PATH (libraries, CMake
# packages, PostgreSQL's server programs). Packages were matched to commands with
# dpkg -S "$(command -v NAME)", following alternatives links to the file they name: in Debian 12,
# wine64 ships no command on PATH; wine, wineboot and wineserver come from the package wine.
relogio_requirements=(
  "trw cmake                       cmake"
  "tr  cmake                       ctest"
  "trw ninja-build                 ninja"
  "tr  g++                         g++"
  "tr  pkgconf                     pkg-config"
  "trw qt6-base-dev                /usr/lib/*/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake"
  "trw libpq-dev                   /usr/include/postgresql/libpq-fe.h"
  "tr  postgresql-15               /usr/lib/postgresql/15/bin/initdb"
  "tr  postgresql-15               /usr/lib/postgresql/15/bin/pg_ctl"
  "tr  postgresql-client-15        /usr/lib/postgresql/15/bin/psql"
  "tr  libfaketime                 /usr/lib/*/faketime/libfaketime.so.1"
  "tr  xvfb                        xvfb-run"
  "tr  xvfb                        Xvfb"
  "tr  xauth                       xauth"
  "tr  x11-apps                    xwd"
  "t   xdotool                     xdotool"
  "t   xclip                       xclip"
  "t   util-linux                  setpriv"
  "t   libgtest-dev                /usr/lib/*/cmake/GTest/GTestConfig.cmake"
  "t   qt6-tools-dev               /usr/lib/*/cmake/Qt6Designer/Qt6DesignerConfig.cmake"
  "t   libqt6opengl6-dev           /usr/lib/*/cmake/Qt6OpenGL/Qt6OpenGLConfig.cmake"
  "t   libgmock-dev                /usr/include/gmock/gmock.h"
  "tw  googletest                  /usr/src/googletest/CMakeLists.txt"
  "tr  python3                     python3"
  "t   nodejs                      npm"
  "t   procps                      ps"
  "t   clang                       clang++"
  "t   libclang-rt-14-dev          /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a"
  "tw  wine                        wine"
  "tw  wine                        wineboot"
  "tw  wine                        wineserver"
  "tw  wine64                      /usr/lib/wine/wine64"
  "tw  g++-mingw-w64-x86-64-posix  x86_64-w64-mingw32-g++-posix"
  "tw  gcc-mingw-w64-x86-64-posix  x86_64-w64-mingw32-gcc-posix"
  "tw  binutils-mingw-w64-x86-64   x86_64-w64-mingw32-windres"
  "r   x11vnc                      x11vnc"
  "w   qt6-base-dev-tools          /usr/lib/qt6/libexec/moc"
  "w   binutils-mingw-w64-x86-64   x86_64-w64-mingw32-ar"
  "w   dpkg-dev                    dpkg-source"
  "w   patch                       patch"
  "w   make                        make"
  "w   bzip2                       bzip2"
  "w   xz-utils                    xz"
  "w   util-linux                  flock"
  "tw  fonts-dejavu-core           /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "w   zip                         zip"
)

# relogio_present THING: true when the command is on PATH or the path (glob) exists.
relogio_present() {
  case $1 in
    /*) compgen -G "$1" >/dev/null ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

# relogio_require t|r: installs with apt-get the packages of that script that are not installed or whose
# thing is missing, then checks every thing and stops with one line per missing one, before any build.
relogio_require() {
  local script=$1 row uses package thing missing=() absent=()
  for row in "${relogio_requirements[@]}"; do
    read -r uses package thing <<<"$row"
    [[ $uses == *"$script"* ]] || continue
    if [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) != "install ok installed" ]] \
       || ! relogio_present "$thing"; then
      [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
    fi
  done
  if ((${#missing[@]})); then
    printf '== installing %s\n' "${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
  fi
  for row in "${relogio_requirements[@]}"; do
    read -r uses package thing <<<"$row"
    [[ $uses == *"$script"* ]] || continue
    relogio_present "$thing" || absent+=("$thing (package $package)")
  done
  for thing in "${absent[@]}"; do
    printf '%s: %s is missing after installing its package\n' "$(basename "$0")" "$thing" >&2
  done
  ((${#absent[@]} == 0))
}
