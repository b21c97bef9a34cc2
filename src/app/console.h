// The one console call of the run.
#pragma once

// Clears the screen and homes the cursor when standard output is a
// console; does nothing when it is redirected, so a redirected report holds
// only the printed lines.
void ClearScreen();
