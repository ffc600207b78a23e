#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, SDL2_mixer, Bullet, SQLite) for WebAssembly from Debian's own
# source packages, once, into a cache folder that later runs reuse: `web-deps.sh` prints the prefix.
# Header-only libraries (glm, nlohmann-json, fmt, CLI11, valijson, stb) come from Debian's -dev packages
# through one folder of symlinks per library, so the compiler never sees the rest of /usr/include.
# Environment: RC_WEB_CACHE (default ~/.cache/rollcrash-web), RC_WEB_JOBS (default 4).
set -euo pipefail
cache=${RC_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rollcrash-web}
jobs=${RC_WEB_JOBS:-4}
prefix=$cache/prefix
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
log() { echo "web-deps: $*" >&2; }

mkdir -p "$cache"
# emcc's own system-library cache is frozen in Debian's package; a writable copy lets it build what it lacks.
if [ ! -d "$cache/emcache" ]; then
  cp -r /usr/share/emscripten/cache "$cache/emcache.tmp" && mv "$cache/emcache.tmp" "$cache/emcache"
fi
export EM_CACHE=$cache/emcache EM_FROZEN_CACHE=

# Source packages through a private APT configuration: /etc/apt stays as it is.
apt=$cache/apt
mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d" "$cache/src"
key=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$apt/sources.list" <<LIST
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
LIST
cat > "$apt/apt.conf" <<CONF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt";
// Root fetching into a folder of its own: no need to drop to the _apt user.
APT::Sandbox::User "root";
CONF
export APT_CONFIG=$apt/apt.conf
cd "$cache/src"
if ! ls -d libsdl2-2* libsdl2-mixer-* bullet-* sqlite3-* >/dev/null 2>&1; then
  log "fetching the source packages"
  apt-get update -qq
  apt-get source -qq libsdl2 libsdl2-mixer bullet sqlite3 >/dev/null
fi
dir() { find "$cache/src" -maxdepth 1 -type d -name "$1" | sort | tail -1; }
sdl=$(dir 'libsdl2-2*'); mixer=$(dir 'libsdl2-mixer-*'); bullet=$(dir 'bullet-*'); sqlite=$(dir 'sqlite3-*')
[ -n "$sdl" ] && [ -n "$mixer" ] && [ -n "$bullet" ] && [ -n "$sqlite" ] || { log "a source package is missing in $cache/src"; exit 1; }

b=$cache/build
mkdir -p "$b" "$prefix/lib" "$prefix/include"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev)

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  log "SDL2 ($sdl)"
  emcmake cmake -S "$sdl" -B "$b/sdl2" "${common[@]}" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF >"$b/sdl2.log" 2>&1 || { tail -30 "$b/sdl2.log"; exit 1; }
  cmake --build "$b/sdl2" -j"$jobs" >>"$b/sdl2.log" 2>&1 && cmake --install "$b/sdl2" >>"$b/sdl2.log" 2>&1 ||
    { tail -30 "$b/sdl2.log"; exit 1; }
fi
if [ ! -f "$prefix/lib/libSDL2_mixer.a" ]; then
  log "SDL2_mixer ($mixer)"
  off=()
  for codec in FLAC MOD MIDI OPUS MP3 VORBIS GME WAVPACK; do off+=("-DSDL2MIXER_$codec=OFF"); done
  emcmake cmake -S "$mixer" -B "$b/mixer" "${common[@]}" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF "${off[@]}" >"$b/mixer.log" 2>&1 ||
    { tail -30 "$b/mixer.log"; exit 1; }
  cmake --build "$b/mixer" -j"$jobs" >>"$b/mixer.log" 2>&1 && cmake --install "$b/mixer" >>"$b/mixer.log" 2>&1 ||
    { tail -30 "$b/mixer.log"; exit 1; }
fi
if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  log "Bullet ($bullet)"
  emcmake cmake -S "$bullet" -B "$b/bullet" "${common[@]}" -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF >"$b/bullet.log" 2>&1 || { tail -30 "$b/bullet.log"; exit 1; }
  cmake --build "$b/bullet" -j"$jobs" >>"$b/bullet.log" 2>&1 && cmake --install "$b/bullet" >>"$b/bullet.log" 2>&1 ||
    { tail -30 "$b/bullet.log"; exit 1; }
fi
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  log "SQLite ($sqlite)"
  rm -rf "$b/sqlite" && mkdir -p "$b/sqlite"
  (cd "$b/sqlite" && "$sqlite/configure" --disable-tcl >"$b/sqlite.log" 2>&1 && make sqlite3.c >>"$b/sqlite.log" 2>&1) ||
    { tail -30 "$b/sqlite.log"; exit 1; }
  # One thread, and the rollback journal in place of WAL: WAL wants shared memory (mmap of its -shm
  # file), which the browser's in-memory file system only imitates.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -c "$b/sqlite/sqlite3.c" -o "$b/sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite/sqlite3.o"
  cp "$b/sqlite/sqlite3.h" "$b/sqlite/sqlite3ext.h" "$prefix/include/"
fi

# Header-only libraries: one folder of symlinks each.
hdr=$prefix/headers
mkdir -p "$hdr"
link() { local name=$1; shift; mkdir -p "$hdr/$name"; for p in "$@"; do ln -sfn "$p" "$hdr/$name/$(basename "$p")"; done; }
link glm /usr/include/glm
link json /usr/include/nlohmann
link fmt /usr/include/fmt
link cli11 /usr/include/CLI
link valijson /usr/include/valijson
link stb /usr/include/stb
touch "$prefix/.complete"
log "done: $prefix"
echo "$prefix"
