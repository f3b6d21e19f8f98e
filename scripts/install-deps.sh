#!/usr/bin/env bash
# Installs the Debian packages the host builds and tests with. Does nothing when all are present.
# KEL_MINIMAL=1 installs only the required ones (no SDL2), for the build row that checks the
# host never comes to depend on an optional library.
set -euo pipefail

required=(
  build-essential cmake ninja-build pkg-config ccache
  # lua5.4 for luac5.4: a test checks that kel api --luals writes a file Lua parses
  liblua5.4-dev lua5.4
  libsqlite3-dev
  flatbuffers-compiler libflatbuffers-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libzip-dev zlib1g-dev
  libssl-dev
  libsodium-dev
  libstb-dev
  libsndfile1-dev
  libsamplerate0-dev
  libtweeny-dev
  libcpp-httplib-dev
  libtinygltf-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  python3
  clang-format
  tmux
  clang libclang-rt-dev
)
# SDL2 (the window frontend and audio output); the window tests' display: Xvfb and Mesa's software
# OpenGL (llvmpipe) behind libGL.
optional=(libsdl2-dev xvfb xauth libgl1 libglx-mesa0 libgl1-mesa-dri)

wanted=("${required[@]}")
if [ "${KEL_MINIMAL:-0}" != 1 ]; then wanted+=("${optional[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "kel: installing ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" != 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
