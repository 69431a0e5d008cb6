#!/usr/bin/env bash
# Builds the tool and shows it working on the bundled sample printer, all
# inside build-demo/ (no root needed: the tool is built with its printers
# root and rcname folder there).
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== $*"; }
step "Checking the packages the demo needs: cmake make g++"
scripts/deps.sh demo

demo=$(pwd)/build-demo
root=$demo/root
step "Building the tool and the admin command in build-demo/ (without the tests)"
cmake -S . -B "$demo" -DQZ_BUILD_TESTS=OFF \
	-DQZ_PRINTERS_ROOT="$root/Printers" -DQZ_RCNAME_DIR="$root/tmp" >/dev/null
cmake --build "$demo" -j"$(nproc)" >/dev/null
step "Setting up the sample printer in build-demo/root/, then running the commands on it"
rm -rf "$root" && mkdir -p "$root/tmp" "$root/bin"
cp -r sample/Printers "$root/"
ln -s "$demo/src/qzprintconf" "$root/bin/qzprintconf_Sample"
ln -s "$demo/src/qzprintconf-admin" "$root/bin/qzprintconf-admin"
cd "$root"

show() { echo; echo "\$ $*"; "$@" || echo "(exit status $?)"; }
show bin/qzprintconf_Sample
show bin/qzprintconf_Sample -md Thick -pt Letter -copies 3 -duplex DuplexNoTumble
show cat Printers/Sample/inf/qzSamplerc
show cat tmp/lprng_Sample_rcname; echo
show bin/qzprintconf_Sample -md Thicker
show bin/qzprintconf_Sample -copies 1000
show bin/qzprintconf-admin set Sample MediaType=Thin Copies=2
show bin/qzprintconf-admin show Sample
