#!/bin/sh
# Installs what building and testing hexnote needs on Debian. The locale
# sources let the Windows tests run wine with a Japanese code page.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  ca-certificates cmake make g++ clang libclang-rt-14-dev googletest libgtest-dev \
  g++-mingw-w64-x86-64-posix wine wine64 \
  util-linux time valgrind coreutils xxd strace locales \
  groff-base dpkg-dev file unzip
