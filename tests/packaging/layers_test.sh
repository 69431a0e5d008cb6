#!/usr/bin/env bash
# The layers as the build keeps them: every source file of a layer is
# compiled with an include path from which the private headers of the
# layers below, the headers of the layers above and those of its neighbour
# cannot be included.  So an include across a line fails to compile.  The
# include paths are read from the build's own compile commands; only the
# project's own folders among them count.
# usage: layers_test.sh <build dir> <source dir>
build=$(realpath "$1") source=$(realpath "$2")
. "$source/tests/support/lib.sh"
command -v python3 >/dev/null || skip "python3 is not installed"
make_work
[ -f "$build/compile_commands.json" ] || fail "no compile_commands.json in $build"

# One line per layer and include path: "<layer> <compiler> -I... -I...".
python3 - "$build/compile_commands.json" "$source" > "$work/paths" <<'PY'
import json, shlex, sys
commands, source = sys.argv[1], sys.argv[2].rstrip('/')
layers = [('src_filesafe/', 'filesafe'), ('src_header/', 'store'),
          ('src_printer/', 'printer'), ('src_setup/', 'setup'), ('src/admin/', 'admin'), ('src/filter/', 'filter'),
          ('src/', 'driver')]
seen = set()
for entry in json.load(open(commands)):
    path = entry['file']
    if not path.startswith(source + '/'):
        continue
    relative = path[len(source) + 1:]
    layer = next((name for prefix, name in layers if relative.startswith(prefix)), None)
    if layer is None:
        continue
    words = shlex.split(entry['command']) if 'command' in entry else entry['arguments']
    flags = [w for w in words if w.startswith('-I')]
    for i, w in enumerate(words):
        if w == '-isystem' and i + 1 < len(words):
            flags.append('-I' + words[i + 1])
    line = ' '.join([layer, words[0]] + flags)
    if line not in seen:
        seen.add(line)
        print(line)
PY

# The folders of headers each layer must not reach.
unreachable() {
	case $1 in
	filesafe) echo src_header src_header/include src_printer/include src_setup/include src src/admin src/filter ;;
	store) echo src_printer/include src_setup/include src src/admin src/filter ;;
	printer) echo src_header src_setup/include src src/admin src/filter ;;
	setup) echo src_header src src/admin src/filter ;;
	driver) echo src_header src_setup/include src/admin src/filter ;;
	admin) echo src_header src src/filter ;;
	filter) echo src_header src_setup/include src src/admin ;;
	esac
}

# A header each layer does reach: the probe's own check.
own() {
	case $1 in
	filesafe) echo failure.h ;;
	store) echo qzfiletool.h ;;
	printer) echo printer_paths.h ;;
	setup) echo setup_steps.h ;;
	driver) echo driver.h ;;
	admin) echo admin_report.h ;;
	filter) echo lpd_job.h ;;
	esac
}

# Whether the header is found through one of the project's own include
# folders (the source and build trees).  The compiler's system folders are
# not asked: a host with the package installed has qzfiletool.h in
# /usr/include, which says nothing about the layers.
reachable() {  # header, compiler, flags...
	local header=$1 flag folder; shift 2
	for flag in "$@"; do
		folder=${flag#-I}
		case $folder in "$source"/* | "$build"/*) ;; *) continue ;; esac
		[ -f "$folder/$header" ] && return 0
	done
	return 1
}

checked=0 layers=""
while read -r layer compiler flags; do
	# shellcheck disable=SC2086  # the flags are words
	reachable "$(own "$layer")" "$compiler" $flags ||
		fail "$layer: the probe cannot include its own $(own "$layer")"
	for folder in $(unreachable "$layer"); do
		for header in "$source/$folder"/*.h; do
			[ -e "$header" ] || continue
			# shellcheck disable=SC2086
			if reachable "$(basename "$header")" "$compiler" $flags; then
				fail "$layer reaches $folder/$(basename "$header")"
			fi
			checked=$((checked + 1))
		done
	done
	layers="$layers $layer"
done < "$work/paths"
for layer in filesafe store printer setup driver admin filter; do
	case " $layers " in *" $layer "*) ;; *) fail "no source file of the $layer layer was found" ;; esac
done

# Inside a layer no two files lean on each other: a header and its source
# are one module, and the modules' includes form no circle, so each file
# can be read knowing only the files below it.
python3 - "$source" > "$work/circles" <<'PY'
import os, re, sys
source = sys.argv[1]
folders = ['src_filesafe', 'src_header', 'src_printer', 'src_setup',
           'src', 'src/admin', 'src/filter']
for folder in folders:
    files = []
    for where in (folder, folder + '/include'):
        path = os.path.join(source, where)
        if os.path.isdir(path):
            files += [os.path.join(path, f) for f in sorted(os.listdir(path))
                      if f.endswith(('.h', '.c', '.cpp'))]
    module = lambda f: os.path.splitext(os.path.basename(f))[0]
    names = {module(f) for f in files}
    uses = {name: set() for name in names}
    for f in files:
        for used in re.findall(r'^#include "([^"]+)"', open(f).read(), re.M):
            if module(used) in names and module(used) != module(f):
                uses[module(f)].add(module(used))
    state = {}
    def visit(name, path):
        state[name] = 'open'
        for used in sorted(uses[name]):
            if state.get(used) == 'open':
                print('%s: %s' % (folder, ' -> '.join(path[path.index(used):] + [used])))
            elif used not in state:
                visit(used, path + [used])
        state[name] = 'done'
    for name in sorted(names):
        if name not in state:
            visit(name, [name])
PY
[ ! -s "$work/circles" ] || fail "files that include each other: $(tr '\n' ';' < "$work/circles")"
echo "layers: $checked includes across a line refused, no circle inside a layer"
