# Shared by the robustness tests: a printer of the test's own, installed
# under the test roots, with the tool linked in as qzprintconf_<printer>.
# Needs: tool (path), source (dir), QZ_TEST_ROOT.  Sets: printer, inf, rc,
# func, rcname (the lprng_<printer>_rcname file), instance.
. "$source/tests/support/lib.sh"

# Only where it cannot run: CI is not such a place.
[ "${CI:-}" != true ] || skip() { fail "$* (CI must run this test)"; }

make_work
printer=$1$$
inf=$QZ_TEST_ROOT/Printers/$printer/inf
rc=$inf/qz${printer}rc
func=$inf/qz${printer}func
rcname=$QZ_TEST_ROOT/tmp/lprng_${printer}_rcname
instance=$work/qzprintconf_$printer
at_exit rm -rf "$QZ_TEST_ROOT/Printers/$printer" "$rcname"
mkdir -p "$inf" "$QZ_TEST_ROOT/tmp"
cp "$source/sample/Printers/Sample/inf/qzSamplefunc" "$func"
cp "$source/sample/Printers/Sample/inf/qzSamplerc" "$rc"
ln -s "$tool" "$instance"
