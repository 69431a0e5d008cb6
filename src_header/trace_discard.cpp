// The shipped trace sink: trace points cost a call and print nothing.
#include "qzfiletool.h"

int Trace(const char *pszFormat, ...)
{
	(void)pszFormat;
	return 0;
}
