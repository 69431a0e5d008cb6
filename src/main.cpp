// qzprintconf: sets the print options of one printer.  Installed once per
// printer as "qzprintconf_" + printer name; see driver.cpp for the run.
#include "driver.h"

int main(int argc, char **argv)
{
	return RunTool(argc, argv);
}
