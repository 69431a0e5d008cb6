#!/usr/bin/env bash
# The store as this build tree offers it to a consumer: with nothing but the
# library target's public include folders, a C print filter builds, links
# and reads a settings file, and none of the store's private headers can be
# included.
# usage: public_interface_test.sh <C++ compiler> <include dirs (;-separated)>
#        <library file> <source dir>
compiler=$1 includes=$2 library=$3 source=$4
. "$source/tests/support/lib.sh"
make_work

flags=()
IFS=';' read -r -a dirs <<<"$includes"
for dir in "${dirs[@]}"; do
	flags+=("-I$dir")
done
expect_eq "public include folders" "qzfiletool.h" \
	"$(for dir in "${dirs[@]}"; do ls "$dir"; done | xargs)"

cat > "$work/filter.c" <<'C'
/* Reads a settings file with the store, as a print filter would. */
#include "qzfiletool.h"
#include <stdio.h>

int main(int argc, char **argv)
{
	if (argc != 2 || LoadRcFile(argv[1], &g_RcInfo) != 0)
		return 1;
	printf("%s %s\n", g_RcInfo.szSection,
	    GetParamValueString("MediaType", &g_RcInfo));
	return 0;
}
C
"$compiler" -x c -std=c99 -Wall -Werror "${flags[@]}" -c "$work/filter.c" -o "$work/filter.o" ||
	fail "a C consumer does not compile against the public header"
"$compiler" "$work/filter.o" "$library" -o "$work/filter" || fail "a C consumer does not link"
printf '[Office]\nMediaType=Thick\n' > "$work/rc"
expect_eq "consumer output" "Office Thick" "$("$work/filter" "$work/rc")"

private=0
for header in "$source"/src_header/*.h; do
	name=$(basename "$header")
	printf '#include "%s"\n' "$name" > "$work/private.cpp"
	if "$compiler" -std=c++17 "${flags[@]}" -fsyntax-only "$work/private.cpp" 2>/dev/null; then
		fail "a consumer can include the private header $name"
	fi
	private=$((private + 1))
done
echo "public interface: a C consumer builds and reads; $private private headers out of reach"
