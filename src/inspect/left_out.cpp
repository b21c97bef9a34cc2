// The items that a conversion leaves out, named, and summed up per design.
#include "inspect/left_out.h"

#include <cstring>

#include "hmp/hmp_reader.h"
#include "inspect/hmp_items.h"
#include "inspect/names.h"
#include "platform/file_names.h"

namespace {

// The code from 0x33 up whose meaning depends on the tech base.
const uint32_t FIRST_TECH_CODE = 0x33;

// A text of the program's own, escaped for JSON where asked.
void Put(FILE *Out, const char *Text, int Json)
{
	PutText(Out, Text, -1, Json);
}

// Two names that may be null: whether they name the same item.
int SameName(const char *a, const char *b)
{
	return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
}

// The group of the item, the first that matches, or a new one; null once
// every group is taken.
LeftOutGroup *GroupOf(LeftOut &List, int What, uint32_t Code)
{
	for (int k = 0; k < List.Count; k++)
		if (List.Groups[k].What == What && List.Groups[k].Code == Code)
			return &List.Groups[k];
	if (List.Count == MAX_LEFT_GROUPS)
		return nullptr;
	LeftOutGroup &G = List.Groups[List.Count++];
	G = LeftOutGroup{};
	G.What = What;
	G.Code = Code;
	return &G;
}

// "weapon record 5", "weapon records 5 and 7", "weapon records 1, 2, ... and
// 4 more".
void PutRecords(FILE *Out, const LeftOutGroup &G)
{
	long Shown = G.RecordCount < MAX_LEFT_RECORDS ? G.RecordCount : (long)MAX_LEFT_RECORDS;
	fprintf(Out, " (weapon record%s ", G.RecordCount == 1 ? "" : "s");
	for (long k = 0; k < Shown; k++) {
		const char *Before = k == 0 ? "" : k + 1 < G.RecordCount ? ", " : " and ";
		fprintf(Out, "%s%d", Before, G.Records[k]);
	}
	if (G.RecordCount > Shown)
		fprintf(Out, " and %ld more", G.RecordCount - Shown);
	fputc(')', Out);
}

} // namespace

int DesignTech(long TechBase, long Chassis)
{
	if (TechBase == 2)
		TechBase = Chassis;
	return TechBase == 0 ? TECH_INNER_SPHERE : TechBase == 1 ? TECH_CLAN : TECH_UNSAID;
}

const char *TechName(int Tech)
{
	return Tech == TECH_INNER_SPHERE ? "Inner Sphere"
	       : Tech == TECH_CLAN       ? "Clan"
	                                 : "Inner Sphere or Clan";
}

int ItemKnown(uint32_t Code, int Tech)
{
	if (Tech != TECH_UNSAID)
		return HmpItemName(Code, Tech) != nullptr;
	return HmpItemName(Code, TECH_INNER_SPHERE) != nullptr ||
	       HmpItemName(Code, TECH_CLAN) != nullptr;
}

void PutItem(FILE *Out, uint32_t Code, int Tech, int Json)
{
	if (!ItemKnown(Code, Tech))
		return;
	if (Tech != TECH_UNSAID) {
		Put(Out, HmpItemName(Code, Tech), Json);
		return;
	}
	const char *Inner = HmpItemName(Code, TECH_INNER_SPHERE);
	const char *Clan = HmpItemName(Code, TECH_CLAN);
	if (SameName(Inner, Clan)) {
		Put(Out, Inner, Json);
		return;
	}
	Put(Out, "Inner Sphere or Clan: ", Json);
	Put(Out, Inner != nullptr ? Inner : "unknown", Json);
	Put(Out, " or ", Json);
	Put(Out, Clan != nullptr ? Clan : "unknown", Json);
}

int ClanMeaningDiffers(uint32_t Code)
{
	return Code >= FIRST_TECH_CODE &&
	       !SameName(HmpItemName(Code, TECH_INNER_SPHERE), HmpItemName(Code, TECH_CLAN));
}

void CountLeftOut(LeftOut *List, int What, uint32_t Code, int Record, long Count)
{
	// A named slot item is one item whatever its high half holds (the rear
	// flag, a shot count).
	if (What == LEFT_SLOT && ItemKnown(Code & 0xFFFF, List->Tech))
		Code &= 0xFFFF;
	LeftOutGroup *G = GroupOf(*List, What, Code);
	if (G == nullptr) {
		List->Others += Count;
		return;
	}
	G->Count += Count;
	if (Record >= 0) {
		if (G->RecordCount < MAX_LEFT_RECORDS)
			G->Records[G->RecordCount] = Record;
		G->RecordCount++;
	}
}

void PutLeftOut(FILE *Out, const LeftOut &List, int Json)
{
	fputs("left out:", Out);
	int First = 1;
	// Slots first, then weapon records, then the entries past the 40th; each
	// kind in the order the file holds them.
	for (int What = LEFT_SLOT; What <= LEFT_PAST_40; What++)
		for (int k = 0; k < List.Count; k++) {
			const LeftOutGroup &G = List.Groups[k];
			if (G.What != What)
				continue;
			fprintf(Out, "%s %ld ", First ? "" : ",", G.Count);
			First = 0;
			if (What == LEFT_SLOT) {
				fprintf(Out, "slot%s of ", G.Count == 1 ? "" : "s");
				if (ItemKnown(G.Code, List.Tech))
					PutItem(Out, G.Code, List.Tech, Json);
				else
					fprintf(Out, "unknown code 0x%08lX", (unsigned long)G.Code);
			} else if (What == LEFT_WEAPON) {
				if (ItemKnown(G.Code, List.Tech))
					PutItem(Out, G.Code, List.Tech, Json);
				else
					fprintf(Out, "weapon of unknown HMP code %lu",
					        (unsigned long)G.Code);
				PutRecords(Out, G);
			} else {
				const char *Name = WeaponName(ConvertHMPWeap((int)G.Code));
				fprintf(Out, "%s entr%s past the 40th",
				        Name != nullptr ? Name : "weapon",
				        G.Count == 1 ? "y" : "ies");
				PutRecords(Out, G);
			}
		}
	if (List.Others > 0)
		fprintf(Out, "%s and %ld more of other items", First ? "" : ",", List.Others);
	else if (First)
		fputs(" nothing", Out);
}

const char *SystemProgram(int System)
{
	static const char *const Programs[SYSTEMS] = {
	        "mecforge on Linux", "mecforge.exe on Windows", "MECFORGE.COM on MS-DOS"};
	return Programs[System];
}

int SystemRefusesCode(int System, const char *Code)
{
	switch (System) {
	case SYSTEM_LINUX: return LinuxRefusesCode(Code);
	case SYSTEM_WINDOWS:
		// mecforge.exe refuses what every build refuses, then its own.
		if (int Reason = LinuxRefusesCode(Code))
			return Reason;
		return WindowsRefusesCode(Code);
	default:
		if (int Reason = LinuxRefusesCode(Code))
			return Reason;
		return DosMecName(Code, nullptr, 0);
	}
}
