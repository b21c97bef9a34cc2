#include "app/console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

// A console has a screen buffer; a file or pipe in its place has none, and
// then nothing is done at all.
void ClearScreen()
{
	HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
	CONSOLE_SCREEN_BUFFER_INFO Info;

	if (Out == INVALID_HANDLE_VALUE || Out == nullptr ||
	    !GetConsoleScreenBufferInfo(Out, &Info))
		return;
	fflush(stdout);
	COORD Home = {0, 0};
	DWORD Cells = (DWORD)Info.dwSize.X * (DWORD)Info.dwSize.Y;
	DWORD Done = 0;
	FillConsoleOutputCharacterA(Out, ' ', Cells, Home, &Done);
	FillConsoleOutputAttribute(Out, Info.wAttributes, Cells, Home, &Done);
	SetConsoleCursorPosition(Out, Home);
}
#else
#include <cstdlib>
#include <cstring>
#include <unistd.h>

void ClearScreen()
{
	const char *Term = getenv("TERM");

	if (!isatty(STDOUT_FILENO) || Term == nullptr || *Term == '\0' || strcmp(Term, "dumb") == 0)
		return;
	fputs("\033[H\033[2J", stdout); // home the cursor, erase the screen
}
#endif
