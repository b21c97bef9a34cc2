// mecforge: converts one HMP design, <name>.hmp, into <model code>.mec.
#include "app/mecforge/run.h"
#include "platform/platform.h"

int main(int argc, char **argv)
{
	StartRun();
	return MecforgeRun(argc, argv);
}
