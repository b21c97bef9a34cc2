// The conversion run: argument, design file, screen clear, reading, writing
// and exit status.
#include "app/mecforge/run.h"

#include <cstdio>
#include <cstring>

#include "hmp/hmp_reader.h"
#include "mech/mec_writer.h"
#include "path_limit.h"
#include "platform/platform.h"

// Opens "<name>.hmp" for reading; null when it cannot be opened or is no
// regular file. The name is built in a buffer as long as the longest path
// that the system opens: a longer one could not be opened in any case.
static FILE *OpenDesign(const char *DesignName)
{
	char FileName[LONGEST_PATH];
	size_t Len = strlen(DesignName);

	if (Len + sizeof ".hmp" > sizeof FileName)
		return nullptr;
	memcpy(FileName, DesignName, Len);
	memcpy(FileName + Len, ".hmp", sizeof ".hmp");
	return OpenDesignFile(FileName);
}

int MecforgeRun(int argc, char **argv)
{
	// The reader's scratch buffer, as long as the text fields of Mech.
	char String[sizeof Mech.Name] = {};

	if (argc != 2) {
		printf("Usage: MechName\n");
		return STATUS_USAGE;
	}
	FILE *HMP = OpenDesign(argv[1]);
	if (HMP == nullptr) {
		printf("Invalid Mech Name\n");
		return STATUS_NO_DESIGN;
	}

	ReportToTerminal = OutputIsTerminal();
	ClearScreen();
	ReadHMPDesign(HMP, String);
	ReadHMPCrits(HMP);
	fclose(HMP);

	if (SaveMech() != 0) {
		char Shown[sizeof Mech.Code];
		printf("Cannot write %s.mec\n", ReportText(Mech.Code, Shown, sizeof Shown));
		return STATUS_NO_WRITE;
	}
	// A report that did not reach its reader in full is no success, though
	// the .mec stays: it is complete.
	if (fflush(stdout) != 0 || ferror(stdout))
		return STATUS_NO_REPORT;
	return STATUS_OK;
}
