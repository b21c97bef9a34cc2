// libFuzzer target: the fuzzer's bytes as an HMP design, read with the
// listener of the notes. Every note lies inside the file, the end of the
// file is noted once and last, and both views show the design.
#include "inspect/inspect.h"
#include "inspect/notes.h"
#include "inspect_scratch.h"

#include "hmp/hmp_reader.h"
#include "mech/mec_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
	static NoteList List;
	FILE *In = fmemopen((void *)Data, Size, "rb");
	if (In == nullptr)
		return 0;
	Mech = rMech{};
	ReadDesignNoting(In, &List);
	fclose(In);
	if (List.Count < 0 || List.Count > MAX_NOTES ||
	    (List.NotKept > 0 && List.Count != MAX_NOTES))
		abort();
	for (int k = 0; k < List.Count; k++) {
		const Note &N = List.Notes[k];
		if (N.Offset < 0 || (size_t)N.Offset > Size)
			abort();
		if (N.Kind == NOTE_FILE_END && (k != List.Count - 1 || (size_t)N.Value != Size))
			abort();
		if (N.Kind == NOTE_UNKNOWN_SLOT && GetWeaponType((int32_t)N.Value).Class != NULLS)
			abort();
		if ((N.Loc < -1 || N.Loc > 7) || N.Slot < -1 || N.Slot > 20)
			abort();
	}

	// Bytes that hold the .mec version text are shown as a .mec file.
	if (HasMecVersion(Data, Size))
		return 0;
	const std::string &Path = ScratchFile("input.hmp");
	PutScratch(Path, Data, Size);
	FILE *Out = fopen("/dev/null", "w");
	const char *Paths[] = {Path.c_str(), Path.c_str()};
	if (InspectFile(Path.c_str(), Out, 0) != INSPECT_OK ||
	    InspectFiles(Paths, 2, Out, 1) != INSPECT_OK)
		abort();
	fclose(Out);
	return 0;
}
