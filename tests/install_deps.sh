#!/bin/sh
# Installs what building and testing hexnote needs on Debian. The locale
# sources let the Windows tests run wine with a Japanese code page; Xvfb,
# xdotool and xclip let them show windows and drive wine's own Notepad;
# xclip, xsel, wl-clipboard and weston (in a window on Xvfb) serve the
# clipboard the clipboard tests put dumps on and take them from; acl
# and attr set the access lists and attributes a replaced file must keep;
# bindfs gives a second path into a folder, through FUSE, that no lock
# crosses; e2fsprogs makes an append-only folder on an ext4 image;
# tmux is the terminal whose clipboard the terminal tests reach through
# OSC 52; lintian and mandoc check the package and the manual page, and
# file lets CPack work out the .deb's libraries; libssl-dev gives the
# SHA-256 of libcrypto, static library included, and openssl the
# benchmark's check by hand; git fetches the sources of the reader that
# knew no parts; bsdutils has script, which runs the test
# command at a pseudo-terminal in CI. It uses no sudo: run it as root, or
# through sudo.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  ca-certificates cmake make g++ clang libssl-dev libclang-rt-14-dev googletest libgtest-dev \
  g++-mingw-w64-x86-64-posix wine wine64 \
  util-linux bsdutils time valgrind coreutils xxd strace locales \
  groff-base dpkg-dev file unzip openssl git \
  xvfb xauth xdotool xclip xsel wl-clipboard weston acl attr bindfs fuse3 e2fsprogs lintian mandoc nano tmux
