// Inside the inspect folder: one file shown, with what the run over several
// files needs of it.
#pragma once

#include <cstdio>

#include "inspect/inspect.h"

// Shows one file as InspectFile does; Code (40 bytes) gets the model code of
// an HMP design and IsDesign 1, or IsDesign 0 for anything else.
int ShowDesignFile(const char *Path, FILE *Out, int Json, char *Code, int *IsDesign,
                   InspectFailure *Failure);
