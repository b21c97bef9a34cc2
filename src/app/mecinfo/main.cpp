// mecinfo: shows what .mec files hold and what the conversion of HMP designs
// keeps and leaves out.
#include <cstdio>
#include <cstring>

#include "inspect/inspect.h"
#include "inspect/names.h"

// The value 4 equals mecforge's STATUS_NO_REPORT; mecforge's 3, STATUS_NO_WRITE, has no
// counterpart here.
enum { STATUS_OK, STATUS_USAGE, STATUS_FAILED, STATUS_NO_OUTPUT = 4 };

static const char Usage[] = "usage: mecinfo [--json] FILE...\n";

static const char Help[] =
        "Shows a .mec file field by field, or an HMP design as mecforge would write it\n"
        "and the notes of what its conversion leaves out or may read wrongly.\n"
        "\n"
        "  --json     one JSON object per file, one per line\n"
        "  --help     this text\n"
        "  --version  the version\n"
        "\n"
        "FILE is a .mec file (by its name or its version text) or an HMP design;\n"
        "NAME also finds NAME.hmp. Status 0 when every FILE was read, 1 for a\n"
        "usage error, 2 when a FILE cannot be opened or breaks the .mec layout.\n";

int main(int argc, char **argv)
{
	int Json = 0;
	int First = 1;

	// The options end at the first argument that does not begin with '-'. A lone "-" also ends
	// them and is taken as a file name.
	for (; First < argc && argv[First][0] == '-' && argv[First][1] != '\0'; First++) {
		const char *Option = argv[First];
		// "--" is itself stepped over, so that a name beginning with '-' can follow it.
		if (strcmp(Option, "--") == 0) {
			First++;
			break;
		}
		if (strcmp(Option, "--json") == 0) {
			Json = 1;
		} else if (strcmp(Option, "--help") == 0) {
			fputs(Usage, stdout);
			fputs(Help, stdout);
			// Standard output may be buffered, so a full disk can first show at the flush.
			return fflush(stdout) == 0 ? STATUS_OK : STATUS_NO_OUTPUT;
		} else if (strcmp(Option, "--version") == 0) {
			puts("mecinfo " MECFORGE_VERSION);
			return fflush(stdout) == 0 ? STATUS_OK : STATUS_NO_OUTPUT;
		} else {
			fputs("mecinfo: unknown option ", stderr);
			PutPath(stderr, Option, 0); // escaped, as every name is
			fprintf(stderr, "\n%s", Usage);
			return STATUS_USAGE;
		}
	}
	// Options without a file, as in `mecinfo --json`, are a usage error too.
	if (First == argc) {
		fputs(Usage, stderr);
		return STATUS_USAGE;
	}

	int Status = InspectFiles(argv + First, argc - First, stdout, Json);
	// The flush reports only what was still held back; ferror also remembers a write that failed
	// earlier. Lost output outranks the status of the files.
	if (fflush(stdout) != 0 || ferror(stdout)) {
		fputs("mecinfo: the results could not be written in full\n", stderr);
		return STATUS_NO_OUTPUT;
	}
	return Status == INSPECT_OK ? STATUS_OK : STATUS_FAILED;
}
