#!/usr/bin/env bash
# Installs into a staging folder and checks the installed tree; then builds
# a small program against the staged store with find_package and reads a
# settings file with it.
# usage: install_test.sh <build dir> <source dir>
build=$1 source=$2
. "$source/tests/support/lib.sh"
make_work; stage=$work

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
libdir=$(cd "$stage/usr" && find lib -type d -path '*/cmake/qzfiletool' | head -n 1)
[ -n "$libdir" ] || fail "no CMake package configuration installed"
for file in bin/qzprintconf bin/qzprintconf-admin include/qzfiletool.h \
	share/man/man1/qzprintconf.1.gz share/man/man1/qzprintconf-admin.1.gz \
	share/bash-completion/completions/qzprintconf \
	share/doc/qzprintconf/copyright share/doc/qzprintconf/changelog.gz \
	libexec/qzprintconf/qz-lprng-filter \
	share/doc/qzprintconf/examples/sample/Printers/Sample/inf/qzSamplefunc \
	"$libdir/qzfiletoolConfig.cmake"; do
	[ -e "$stage/usr/$file" ] || fail "not installed: $file"
done
[ -x "$stage/usr/bin/qzprintconf" ] || fail "tool not executable"
[ -x "$stage/usr/libexec/qzprintconf/qz-lprng-filter" ] || fail "filter not executable"
find "$stage" -name libqzfiletool.a | grep -q . || fail "no static library"

# The installed tool knows it serves no printer under its generic name.
expect_eq "generic name" "No printer!" "$("$stage/usr/bin/qzprintconf" || true)"
"$stage/usr/bin/qzprintconf-admin" --help | grep -q "qzprintconf-admin list" ||
	fail "admin help"

# A consumer of the store, as a print filter would be.
consumer=$stage/consumer
mkdir -p "$consumer"
cat > "$consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer LANGUAGES C)
find_package(qzfiletool 1.0 REQUIRED)
add_executable(consumer main.c)
target_link_libraries(consumer PRIVATE qzfiletool::qzfiletool)
CMAKE
cat > "$consumer/main.c" <<'C'
/* Reads a settings file with the store and prints two of its values. */
#include <qzfiletool.h>
#include <stdio.h>

int main(int argc, char **argv)
{
	char szCopies[16];
	if (argc != 2 || LoadRcFile(argv[1], &g_RcInfo) != 0)
		return 1;
	if (GetParamItemValue(4, &g_RcInfo, szCopies, sizeof szCopies) != 0)
		snprintf(szCopies, sizeof szCopies, "?");
	printf("%s %s %s\n", g_RcInfo.szSection,
	    GetParamValueString("MediaType", &g_RcInfo), szCopies);
	return 0;
}
C
printf '[Office]\nMediaType=Thick\nCopies=0\n' > "$consumer/rc"
cmake -S "$consumer" -B "$consumer/build" -DCMAKE_PREFIX_PATH="$stage/usr" >/dev/null ||
	fail "find_package(qzfiletool) failed"
cmake --build "$consumer/build" >/dev/null || fail "consumer does not build"
expect_eq "consumer output" "Office Thick 0" "$("$consumer/build/consumer" "$consumer/rc")"
echo "install tree and consumer: ok"
