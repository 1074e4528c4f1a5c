#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows into build-windows/: SDL2, zlib,
# libpng and giflib from Debian 12's own source packages (the versions in
# scripts/windows-sources.lock, fetched with apt-get source from the machine's
# own mirror), then the game and its libretro core, then the zip.
# The libraries are built once and kept in build-windows/deps/ (delete the
# folder to build them again).
# Usage: scripts/build_windows.sh   (JOBS=N to set the parallel jobs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-windows"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${JOBS:-$(nproc)}"
toolchain="$root/cmake/toolchains/windows-x64.cmake"
host=x86_64-w64-mingw32
mkdir -p "$deps"

# The sources: a deb-src list of our own beside the machine's, so the
# machine's apt configuration is left as it is.
fetchSources() {
  local apt="$deps/apt"
  mkdir -p "$apt/lists/partial" "$deps/src"
  local sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$sources" >"$apt/deb-src.sources"
  else
    # The one-line format, as Debian's installer and debootstrap write it.
    local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)  # some may be missing
    sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' "${lists[@]}" >"$apt/deb-src.list" 2>/dev/null || :
    [ -s "$apt/deb-src.list" ] || { echo "build_windows.sh: no Debian mirror in $sources or /etc/apt/sources.list" >&2; exit 2; }
  fi
  local opts=(-o Dir::Etc::SourceParts="$apt" -o Dir::Etc::SourceList=/dev/null -o Dir::State::Lists="$apt/lists"
              -o Dir::Cache="$apt/cache")
  apt-get "${opts[@]}" update -qq
  local wanted=()
  while read -r name version; do
    [ -z "$name" ] || [ "${name:0:1}" = "#" ] || wanted+=("$name=$version")
  done <"$root/scripts/windows-sources.lock"
  if ! (cd "$deps/src" && apt-get "${opts[@]}" source -qq "${wanted[@]}" >/dev/null 2>"$deps/src/apt-source.log"); then
    cat "$deps/src/apt-source.log" >&2
    echo "build_windows.sh: the mirror lacks a version in scripts/windows-sources.lock (Debian replaced it?)" >&2
    exit 2
  fi
}

cmakeLib() {  # SOURCE BUILD ARGS...
  local src="$1" build="$2"
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DRR_WINDOWS_PREFIX="$prefix" -Wno-dev "$@" >"$build.log"
  cmake --build "$build" -j "$jobs" >>"$build.log"
  cmake --install "$build" >>"$build.log"
}

staticLib() {  # SOURCE NAME "HEADERS" FILES...: lib/libNAME.a from SOURCE/FILE.c
  local src="$1" name="$2" headers="$3" f
  shift 3
  mkdir -p "$deps/build/$name"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} $host-gcc-posix -O2 -c "$src/{}.c" -o "$deps/build/$name/{}.o"
  $host-ar rcs "$prefix/lib/lib$name.a" "$deps/build/$name"/*.o
  for f in $headers; do cp "$src/$f" "$prefix/include/"; done
}

buildLibraries() {
  rm -rf "$deps/src" "$deps/build" "$prefix"
  fetchSources
  mkdir -p "$deps/build" "$prefix/lib" "$prefix/include"
  local src="$deps/src"
  cmakeLib "$(echo "$src"/libsdl2-*/)" "$deps/build/sdl2" -DSDL_TEST=OFF -DSDL_STATIC=OFF
  # zlib, libpng and giflib go into the program itself (static). Debian's
  # zlib source leaves out the Windows resources its CMake file wants, and
  # giflib comes with a Makefile for Unix only: each library is a handful
  # of C files, compiled here.
  staticLib "$(echo "$src"/zlib-*/)" z "zlib.h zconf.h" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
    infback inffast inflate inftrees trees uncompr zutil
  cmakeLib "$(echo "$src"/libpng1.6-*/)" "$deps/build/png" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  staticLib "$(echo "$src"/giflib-*/)" gif gif_lib.h dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray quantize
  # The licences of what goes into the zip.
  mkdir -p "$prefix/licences"
  cp "$src"/libsdl2-*/debian/copyright "$prefix/licences/SDL2.txt"
  cp "$src"/zlib-*/debian/copyright "$prefix/licences/zlib.txt"
  cp "$src"/libpng1.6-*/debian/copyright "$prefix/licences/libpng.txt"
  cp "$src"/giflib-*/debian/copyright "$prefix/licences/giflib.txt"
  cp /usr/share/doc/libtomlplusplus-dev/copyright "$prefix/licences/tomlplusplus.txt"
  cp "$root/scripts/windows-sources.lock" "$deps/built-from.lock"
}

if ! cmp -s "$root/scripts/windows-sources.lock" "$deps/built-from.lock"; then
  echo "Building SDL2, zlib, libpng and giflib for Windows from Debian's sources (once)"
  buildLibraries
fi

# The game, its libretro core and the tests' frontend for that core.
cmake -S "$root" -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DRR_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRR_BENCH=OFF -DRR_WERROR=ON \
  -DLIBRETRO_INCLUDE_DIR=/usr/include/libretro-common >"$out/game.log"
cmake --build "$out/game" -j "$jobs" >>"$out/game.log" || { tail -40 "$out/game.log" >&2; exit 1; }

# The zip: one folder, as a player unzips it.
version="$(sed -n 's/^project(ramp-rider VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
name="ramp-rider-$version-windows-x64"
stage="$out/stage/$name"
rm -rf "$out/stage" "$out/$name.zip"
mkdir -p "$stage/licences" "$stage/libretro"
cp "$out/game/app/ramp-rider.exe" "$prefix/bin/SDL2.dll" "$stage/"
$host-strip "$stage/ramp-rider.exe" "$stage/SDL2.dll"
cp "$out/game/hosts/libretro/ramp_rider_libretro.dll" "$out/game/hosts/libretro/ramp_rider_libretro.info" "$stage/libretro/"
$host-strip "$stage/libretro/ramp_rider_libretro.dll"
cp "$root/packaging/windows/README.txt" "$stage/"
cp "$out/game/packaging/copyright" "$stage/licences/ramp-rider.txt"
cp "$prefix"/licences/*.txt "$stage/licences/"
# The MinGW runtime linked into the program (libstdc++, libgcc, winpthreads).
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
(cd "$out/stage" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
echo "$out/$name.zip"
