// The command line and the end of a DOS program. start.S calls these
// around main.
#include <cstdio>

#include "crt.h"
#include "dos_calls.h"

namespace {

// The command tail: its length at offset 80h of the program segment
// prefix, then at most 127 characters, ended by a CR.
const unsigned char *const TAIL = (const unsigned char *)0x80;

char Words[128];
char ProgramName[] = "MECFORGE";

bool IsBlank(unsigned char C)
{
	return C == ' ' || C == '\t';
}

} // namespace

extern "C" {

char *DosArgv[66];

// Words are split at blanks; a double quote starts or ends a stretch in
// which blanks belong to the word, and is dropped.
int DosArgs()
{
	int Len = TAIL[0] > 127 ? 127 : TAIL[0];
	int Argc = 0;
	int At = 1;
	char *Out = Words;

	DosArgv[Argc++] = ProgramName;
	while (At <= Len && TAIL[At] != '\r') {
		if (IsBlank(TAIL[At])) {
			At++;
			continue;
		}
		DosArgv[Argc++] = Out;
		bool Quoted = false;
		for (; At <= Len && TAIL[At] != '\r' && (Quoted || !IsBlank(TAIL[At])); At++) {
			if (TAIL[At] == '"')
				Quoted = !Quoted;
			else
				*Out++ = (char)TAIL[At];
		}
		*Out++ = '\0';
	}
	DosArgv[Argc] = nullptr;

	return Argc;
}

void DosExit(int Status)
{
	fflush(stdout);
	DosRegs R = {0x4C00u | ((unsigned)Status & 0xFF), 0, 0, 0, 0, 0};
	DosCall(R);
	__builtin_unreachable();
}

} // extern "C"
