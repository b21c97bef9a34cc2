// mecforge: converts one HMP design, <name>.hmp, into <model code>.mec.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "app/console.h"
#include "hmp/hmp_reader.h"
#include "mech/mec_writer.h"

enum { STATUS_OK, STATUS_USAGE, STATUS_NO_DESIGN, STATUS_NO_WRITE };

// The reader's scratch buffer.
static char String[40];

// Opens "<name>.hmp" for reading; null when it cannot be opened or names a
// directory, which would open on some systems and then read nothing.
static FILE *OpenDesign(const char *DesignName)
{
	size_t Len = strlen(DesignName);
	char *FileName = (char *)malloc(Len + sizeof ".hmp");

	if (FileName == nullptr)
		return nullptr;
	memcpy(FileName, DesignName, Len);
	memcpy(FileName + Len, ".hmp", sizeof ".hmp");
	FILE *HMP = fopen(FileName, "rb");
	free(FileName);

	struct stat Info;
	if (HMP != nullptr && (fstat(fileno(HMP), &Info) != 0 || S_ISDIR(Info.st_mode))) {
		fclose(HMP);
		return nullptr;
	}
	return HMP;
}

int main(int argc, char **argv)
{
	if (argc != 2) {
		printf("Usage: MechName\n");
		return STATUS_USAGE;
	}
	FILE *HMP = OpenDesign(argv[1]);
	if (HMP == nullptr) {
		printf("Invalid Mech Name\n");
		return STATUS_NO_DESIGN;
	}

	ClearScreen();
	ReadHMPDesign(HMP, String);
	ReadHMPCrits(HMP);
	fclose(HMP);

	if (SaveMech() != 0) {
		printf("Cannot write %s.mec\n", Mech.Code);
		return STATUS_NO_WRITE;
	}
	return STATUS_OK;
}
