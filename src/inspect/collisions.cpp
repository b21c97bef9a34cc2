// Several files in one run: each shown in turn, then the groups of designs
// whose .mec files would replace one another on some system.
#include <cstdlib>
#include <cstring>

#include "inspect/inspect.h"
#include "inspect/names.h"
#include "inspect/show.h"
#include "mech/mec_writer.h"
#include "platform/file_names.h"

namespace {

struct Design {
	const char *Path;
	char Code[sizeof Mech.Code];
	char Folded[sizeof Mech.Code]; // upper-cased, as Windows compares names
	char DosName[DOS_NAME_SIZE];   // the 8.3 name that MECFORGE.COM writes
	int OnWindows, OnDos;          // whether the system takes the code
	int Done;
};

enum { SAME_CODE, SAME_CASE_BLIND, SAME_8_3, KINDS };

const char *const Systems[KINDS] = {"all", "windows", "dos"};
const char *const Why[KINDS] = {"on every system: the same model code",
                                "on Windows: the same model code in another case",
                                "on DOS: the same 8.3 name, the code's first 8 characters"};

// Whether a and b name the same file under Kind.
int Same(const Design &a, const Design &b, int Kind)
{
	switch (Kind) {
	case SAME_CODE: return strcmp(a.Code, b.Code) == 0;
	case SAME_CASE_BLIND: return a.OnWindows && b.OnWindows && strcmp(a.Folded, b.Folded) == 0;
	default: return a.OnDos && b.OnDos && strcmp(a.DosName, b.DosName) == 0;
	}
}

// The file name under Kind: the code and .mec, or its 8.3 form.
void PutFileName(FILE *Out, const Design &D, int Kind, int Json)
{
	if (Kind == SAME_8_3) {
		PutText(Out, D.DosName, -1, Json);
	} else {
		PutText(Out, D.Code, -1, Json);
		fputs(".mec", Out);
	}
}

// Shows the groups of Kind among the N designs, once a group holds two or
// more that a finer kind does not already group as one; returns how many.
int ShowGroups(FILE *Out, Design *Designs, int N, int Kind, int Json, int Shown)
{
	for (int i = 0; i < N; i++)
		Designs[i].Done = 0;
	for (int i = 0; i < N; i++) {
		if (Designs[i].Done)
			continue;
		// A group is shown by a finer kind already when each member
		// shares a finer kind's file with the first.
		int Members = 0, Finer = 1;
		for (int j = i; j < N; j++)
			if (!Designs[j].Done && Same(Designs[i], Designs[j], Kind)) {
				Members++;
				int Shares = 0;
				for (int k = SAME_CODE; k < Kind; k++)
					Shares |= Same(Designs[i], Designs[j], k);
				Finer &= Shares;
			}
		if (Members < 2 || (Kind > SAME_CODE && Finer)) {
			for (int j = i; j < N; j++)
				if (Same(Designs[i], Designs[j], Kind))
					Designs[j].Done = 1;
			continue;
		}
		if (Json) {
			fprintf(Out, "%s{\"system\":\"%s\",\"file\":\"", Shown ? "," : "",
			        Systems[Kind]);
			PutFileName(Out, Designs[i], Kind, 1);
			fputs("\",\"designs\":[", Out);
		} else {
			if (Shown == 0)
				fputs("designs whose .mec files would replace each other "
				      "(the last one converted wins):\n",
				      Out);
			fputs("  ", Out);
			PutFileName(Out, Designs[i], Kind, 0);
			fprintf(Out, " %s:\n", Why[Kind]);
		}
		int First = 1;
		for (int j = i; j < N; j++) {
			Design &D = Designs[j];
			if (D.Done || !Same(Designs[i], D, Kind))
				continue;
			D.Done = 1;
			if (Json) {
				fputs(First ? "{" : ",{", Out);
				PutJsonPath(Out, "file", D.Path);
				fputs(",\"Code\":\"", Out);
				PutText(Out, D.Code, -1, 1);
				fputs("\"}", Out);
			} else {
				fputs("    ", Out);
				PutPath(Out, D.Path, 0);
				fputs(" (", Out);
				PutText(Out, D.Code, -1, 0);
				fputs(")\n", Out);
			}
			First = 0;
		}
		if (Json)
			fputs("]}", Out);
		Shown++;
	}
	return Shown;
}

} // namespace

int InspectFiles(const char *const *Paths, int Count, FILE *Out, int Json)
{
	Design *Designs = (Design *)calloc(Count > 0 ? (size_t)Count : 1, sizeof(Design));
	int N = 0, Status = INSPECT_OK;

	if (Designs == nullptr)
		fputs("mecinfo: out of memory: designs that share a .mec file are not noted\n",
		      stderr);
	for (int k = 0; k < Count; k++) {
		char Code[sizeof Mech.Code];
		int IsDesign = 0;
		if (ShowDesignFile(Paths[k], Out, Json, Code, &IsDesign) != INSPECT_OK)
			Status = INSPECT_FAILED;
		// A code that names no file of its own is refused by mecforge.
		if (Designs == nullptr || !IsDesign || CheckModelCode(Code) != 0)
			continue;
		Design &D = Designs[N++];
		D.Path = Paths[k];
		memcpy(D.Code, Code, sizeof Code);
		for (size_t c = 0; c < sizeof Code; c++)
			D.Folded[c] = (char)WindowsUpper((unsigned char)Code[c]);
		D.OnWindows = WindowsRefusesCode(Code) == NAME_TAKEN;
		D.OnDos = DosMecName(Code, D.DosName, sizeof D.DosName) == NAME_TAKEN;
	}
	if (Designs != nullptr && Count > 1) {
		if (Json)
			fputs("{\"collisions\":[", Out);
		int Shown = 0;
		for (int Kind = 0; Kind < KINDS; Kind++)
			Shown = ShowGroups(Out, Designs, N, Kind, Json, Shown);
		if (Json)
			fputs("]}\n", Out);
	}
	free(Designs);
	return Status;
}
