// libFuzzer target: the fuzzer's bytes as a .mec file. The reading must
// refuse it or account for every byte: the length follows from the texts,
// the counts stay within the record, and both views show it.
#include <cstring>

#include "inspect/inspect.h"
#include "inspect_scratch.h"
#include "mech/mec_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
	FILE *In = fmemopen((void *)Data, Size, "rb");
	if (In == nullptr)
		return 0;
	rMech Record;
	int Lead;
	MecFault Fault;
	int Failed = ReadMec(In, &Record, &Lead, &Fault);
	fclose(In);
	if (Failed) {
		if (Fault.Offset < 0 || (size_t)Fault.Offset > Size || Fault.Message[0] == '\0')
			abort();
		return 0;
	}
	size_t Items = 0;
	for (int Loc = 0; Loc < 8; Loc++) {
		if (Record.CritSlot[Loc] < 0 || Record.CritSlot[Loc] > 12)
			abort();
		Items += (size_t)Record.CritSlot[Loc];
	}
	if (Record.NumWeap < 0 || Record.NumWeap > 40 ||
	    Size != 74 + strlen(Record.Name) + strlen(Record.Code) + 2 * (size_t)Record.NumWeap +
	                    4 * Items)
		abort();

	const std::string &Path = ScratchFile("input.mec");
	PutScratch(Path, Data, Size);
	FILE *Out = fopen("/dev/null", "w");
	if (InspectFile(Path.c_str(), Out, 0) != INSPECT_OK ||
	    InspectFile(Path.c_str(), Out, 1) != INSPECT_OK)
		abort();
	fclose(Out);
	return 0;
}
