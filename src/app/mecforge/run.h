// The conversion run of mecforge: what a process does between its start and
// its exit status.
#pragma once

enum { STATUS_OK, STATUS_USAGE, STATUS_NO_DESIGN, STATUS_NO_WRITE, STATUS_NO_REPORT };

// Converts the design named by argv[1] into <model code>.mec in the current
// folder, printing the report, and returns the exit status. Expects Mech all
// zero, as it is at program start.
int MecforgeRun(int argc, char **argv);
