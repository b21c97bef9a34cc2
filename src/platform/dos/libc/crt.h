// Start and end of a DOS program: the command line and the exit.
#pragma once

extern "C" {
// Splits the command tail of the program segment prefix into words and
// returns the number of words, the program's name included; the words are
// in DosArgv.
int DosArgs();
extern char *DosArgv[];

// Flushes standard output and ends the program with the low 8 bits of
// Status.
[[noreturn]] void DosExit(int Status);
}
