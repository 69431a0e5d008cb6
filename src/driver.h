// The run sequence of qzprintconf_<printer>.
#ifndef QZ_DRIVER_H
#define QZ_DRIVER_H

// The whole run of one invocation; returns the exit status.
int RunTool(int argc, char **argv);

#endif
