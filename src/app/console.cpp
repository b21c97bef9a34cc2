#include "app/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

void ClearScreen()
{
	const char *Term = getenv("TERM");

	if (!isatty(STDOUT_FILENO) || Term == nullptr || *Term == '\0' ||
	    strcmp(Term, "dumb") == 0)
		return;
	fputs("\033[H\033[2J", stdout);	// home the cursor, erase the screen
}
