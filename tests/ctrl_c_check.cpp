// The Windows build's check of its console Ctrl-C handling, run on a console
// under Wine by the Windows runs: creates the temporary file of X.mec, as the
// writer does, then, given the argument "interrupt", sends its console
// Ctrl-C, and waits. Ends with status 7 only when the run was not ended by
// Ctrl-C, and 2 when no temporary file could be created.
#include <cstdio>
#include <cstring>
#include <windows.h>

#include "platform/platform.h"

int main(int argc, char **argv)
{
	char Temp[256];
	int FolderRefuses = 0;
	FILE *fout = CreateTempBeside("X.mec", Temp, sizeof Temp, &FolderRefuses);

	if (fout == nullptr)
		return 2;
	fputs("a part of a record", fout);
	fflush(fout);
	if (argc > 1 && strcmp(argv[1], "interrupt") == 0)
		GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
	Sleep(3000);
	return 7;
}
