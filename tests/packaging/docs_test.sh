#!/usr/bin/env bash
# The front page and the pages under docs/ hold together where they are
# read: in the source tree and as the package installs them.  Every
# relative link names a file that is there, and every #anchor a heading of
# that file (as GitHub renders headings into anchors).  The playbook the
# fleets page shows is the one that ships.  The front page's package sets
# are the ones scripts/deps.sh installs.
# usage: docs_test.sh <build dir> <source dir>
build=$1 source=$2
. "$source/tests/support/lib.sh"
make_work
command -v python3 >/dev/null || skip "python3 is not installed"

check_links() {  # <folder holding README.md and docs/>
	python3 - "$1" <<'PY'
import os, re, sys

top = sys.argv[1]
pages = [os.path.join(top, 'README.md')] + sorted(
    os.path.join(top, 'docs', name) for name in os.listdir(os.path.join(top, 'docs'))
    if name.endswith('.md'))

def prose(path):
    """The lines outside fenced code, with inline code taken out."""
    fenced = False
    for line in open(path, encoding='utf-8'):
        if line.startswith('```'):
            fenced = not fenced
            continue
        if not fenced:
            yield re.sub(r'`[^`]*`', '', line)

def slugs(path):
    """GitHub's anchors: lower case, punctuation dropped, blanks to '-',
    a repeated one numbered."""
    result, seen, fenced = set(), {}, False
    for line in open(path, encoding='utf-8'):
        if line.startswith('```'):
            fenced = not fenced
            continue
        match = None if fenced else re.match(r'#{1,6} +(.*?)\s*$', line)
        if not match:
            continue
        slug = re.sub(r'[^\w\- ]', '', match.group(1).lower()).replace(' ', '-')
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f'{slug}-{count}')
    return result

bad = []
for page in pages:
    for line in prose(page):
        for target in re.findall(r'\]\(([^)\s]+)\)', line):
            if re.match(r'[a-z]+:', target):
                continue
            name, _, anchor = target.partition('#')
            path = os.path.normpath(os.path.join(os.path.dirname(page), name)) if name else page
            where = os.path.relpath(page, top)
            if not os.path.exists(path):
                bad.append(f'{where}: {target}: no such file')
            elif anchor and anchor not in slugs(path):
                bad.append(f'{where}: {target}: no such heading')
for line in bad:
    print(line)
sys.exit(1 if bad else 0)
PY
}

output=$(check_links "$source") || fail "links in the source tree:"$'\n'"$output"

DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null || fail "staged install"
installed=$work/stage/usr/share/doc/qzprintconf
for page in "$source/README.md" "$source"/docs/*.md; do
	copy=$installed/${page#"$source"/}
	cmp -s "$page" "$copy" || fail "not installed as it is: ${page#"$source"/} ($copy)"
done
output=$(check_links "$installed") || fail "links in the installed pages:"$'\n'"$output"

# The fleets page shows the shipped playbook, whole, as its first YAML
# block (the later ones are single tasks).
awk '/^```yaml$/ && !seen { inside = 1; seen = 1; next }
	inside && /^```$/ { inside = 0 }
	inside' "$source/docs/fleets.md" > "$work/playbook.yml"
cmp -s "$source/examples/ansible/playbook.yml" "$work/playbook.yml" ||
	fail "docs/fleets.md shows another playbook than examples/ansible/playbook.yml:"$'\n'"$(
		diff "$source/examples/ansible/playbook.yml" "$work/playbook.yml" || true)"
# The front page's table of package sets is what scripts/deps.sh installs:
# the same sets, and in each the same packages.  A set named in another's
# row ("`build`, and ...") brings its packages.
declare -A readme_sets=()
while IFS='|' read -r _ set _ cell _; do
	set=$(tr -d '` ' <<<"$set")
	words=()
	for word in $(grep -o '`[^`]*`' <<<"$cell" | tr -d '`'); do
		if [ -n "${readme_sets[$word]+set}" ]; then
			read -ra more <<<"${readme_sets[$word]}"
			words+=("${more[@]}")
		else
			words+=("$word")
		fi
	done
	readme_sets[$set]=${words[*]}
done < <(sed -n '/^| Set | For | Packages |$/,/^$/p' "$source/README.md" | grep '^| `')
[ ${#readme_sets[@]} -gt 0 ] || fail "README.md: no table of package sets"
usage=$(bash "$source/scripts/deps.sh" --list no-such-set 2>&1) && fail "deps.sh took no-such-set"
deps_sets=$(sed -n 's/.*\[\([a-z|]*\)\]$/\1/p' <<<"$usage" | tr '|' '\n' | sort)
expect_eq "the sets of README.md and of scripts/deps.sh" "$deps_sets" \
	"$(printf '%s\n' "${!readme_sets[@]}" | sort)"
for set in "${!readme_sets[@]}"; do
	expect_eq "the packages of set $set in README.md and scripts/deps.sh" \
		"$(bash "$source/scripts/deps.sh" --list "$set" | sort -u)" \
		"$(tr ' ' '\n' <<<"${readme_sets[$set]}" | sort -u)"
done
echo "docs: links and anchors hold in the source tree and installed; the playbook is the shipped one;" \
	"the front page's package sets are deps.sh's (${#readme_sets[@]})"
