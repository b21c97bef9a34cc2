// The listener of the HMP reading that turns what it drops into notes.
#include "inspect/notes.h"

#include <cstring>

#include "hmp/hmp_reader.h"
#include "inspect/hmp_items.h"
#include "inspect/names.h"
#include "platform/file_names.h"

namespace {

// The reading's place, told by the reader before each field.
struct Listener {
	FILE *In;
	NoteList *List;
	ReadField Field;
	int Index, Slot;
	long Offset;
	int EndNoted;
	long TechBase;   // the dropped word, until the chassis's word names the tech
	int Tech;        // an HmpTech
	long CodeOffset; // of the model code in the file
	int CodeKept;    // the bytes of the code that the record keeps
};

Note *Add(Listener &L, int Kind)
{
	NoteList &List = *L.List;
	if (List.Count == MAX_NOTES) {
		List.NotKept++;
		return nullptr;
	}
	Note &N = List.Notes[List.Count++];
	N = Note{};
	N.Kind = Kind;
	N.Field = L.Field;
	N.Offset = L.Offset;
	N.Record = N.Loc = N.Slot = -1;
	N.Tech = L.Tech;
	return &N;
}

void SetText(Note &N, const char *Text, size_t Len)
{
	N.TextLen = (int)(Len < sizeof N.Text - 1 ? Len : sizeof N.Text - 1);
	memcpy(N.Text, Text, (size_t)N.TextLen);
}

// Whether the end of the file has been met; the first time, notes it in the
// field being read. Every later note would only restate what the end of the
// file gives.
int PastEnd(Listener &L)
{
	if (L.EndNoted || !feof(L.In))
		return L.EndNoted;
	L.EndNoted = 1;
	if (Note *N = Add(L, NOTE_FILE_END)) {
		long End = ftell(L.In);
		N->Value = End;
		N->Record = L.Field == FIELD_WEAPON_RECORD ? L.Index : -1;
		N->Loc = L.Slot >= 0 ? L.Index : -1;
		N->Slot = L.Slot;
		if (L.Field == FIELD_ARMOUR_GROUP || L.Field == FIELD_ARMOUR_VALUE)
			N->Value2 = L.Index;
	}
	return 1;
}

// A note on the model code, at the code's offset.
Note *AddCodeNote(Listener &L, int Kind)
{
	Note *N = Add(L, Kind);
	if (N != nullptr) {
		N->Offset = L.CodeOffset;
		N->Field = FIELD_CODE;
	}
	return N;
}

// The notes of the model code, once it is read: the bytes read past the end
// of the file, an empty code, and each system whose build refuses it. They
// are taken also past the end of the file, as the code names the file, and
// go before the note of the end, which stays the last.
void NoteModelCode(Listener &L)
{
	NoteList &List = *L.List;
	Note End = {};
	int Moved =
	        L.EndNoted && List.Count > 0 && List.Notes[List.Count - 1].Kind == NOTE_FILE_END;
	if (Moved)
		End = List.Notes[--List.Count];
	Note *N;
	long Real = feof(L.In) ? ftell(L.In) - L.CodeOffset : L.CodeKept; // bytes in the file
	if (Real < L.CodeKept && (N = AddCodeNote(L, NOTE_CODE_PAST_END))) {
		N->Value = L.CodeKept - (Real > 0 ? Real : 0);
		N->Value2 = L.CodeKept;
	}
	if (Mech.Code[0] == '\0')
		AddCodeNote(L, NOTE_CODE_EMPTY);
	for (int System = 0; System < SYSTEMS; System++)
		if (int Reason = SystemRefusesCode(System, Mech.Code))
			if ((N = AddCodeNote(L, NOTE_CODE_REFUSED))) {
				N->Value = Reason;
				N->Value2 = System;
			}
	if (Moved && (N = Add(L, NOTE_FILE_END)))
		*N = End;
}

void OnField(void *Ctx, ReadField Field, int Index, int Slot)
{
	Listener &L = *(Listener *)Ctx;
	if (Field == FIELD_CODE)
		L.CodeOffset = ftell(L.In);
	int Ended = PastEnd(L);
	if (Field == FIELD_YEAR)
		NoteModelCode(L);
	if (Ended)
		return; // no more notes, so no more places: spares a seek per field
	L.Field = Field;
	L.Index = Index;
	L.Slot = Slot;
	L.Offset = ftell(L.In);
}

void OnValue(void *Ctx, ReadField Field, int Value, const char *Text)
{
	Listener &L = *(Listener *)Ctx;
	if (Field == FIELD_CODE_LENGTH)
		L.CodeKept = Value < 39 ? Value : 39; // as the reading keeps it
	if (PastEnd(L))
		return;
	Note *N = nullptr;
	switch (Field) {
	case FIELD_LEAD_TEXT:
		if (memcmp(Text, "V5.00", 5) != 0 && (N = Add(L, NOTE_LEAD_TEXT)))
			SetText(*N, Text, 5);
		break;
	case FIELD_NAME_LENGTH:
	case FIELD_CODE_LENGTH:
		if (Value > 39 && (N = Add(L, NOTE_LONG_TEXT)))
			N->Offset += HMP_LENGTH_BYTES; // the text itself
		break;
	case FIELD_LEGS: L.List->Left.Tech = L.Tech = DesignTech(L.TechBase, Value); break;
	case FIELD_TECH_BASE:
		L.TechBase = Value;
		if (Value == 2)
			N = Add(L, NOTE_MIXED_TECH);
		else if (Value == 1)
			N = Add(L, NOTE_SECOND_TECH);
		break;
	case FIELD_ARMOUR_TYPE:
		if (Value == 7)
			N = Add(L, NOTE_PATCHWORK);
		break;
	case FIELD_BF_BLOCK:
		if (Value < 2 && (N = Add(L, NOTE_BF_LENGTH)))
			N->Offset += HMP_BF_LENGTH_BYTE;
		break;
	default: break;
	}
	if (N != nullptr)
		N->Value = Value;
}

void OnWeapon(void *Ctx, const WeaponRecord *W)
{
	Listener &L = *(Listener *)Ctx;
	if (PastEnd(L))
		return;
	size_t Kept = strlen(W->Name);
	Note *N;
	if (W->WeapMLen > 39 && (N = Add(L, NOTE_LONG_TEXT))) {
		N->Record = W->Index;
		N->Offset += HMP_WEAPON_WORDS; // the name itself
		N->Value = W->WeapMLen;
		SetText(*N, W->Name, Kept);
	}
	int Type = ConvertHMPWeap(W->WeapType);
	if (Type < 0) {
		CountLeftOut(&L.List->Left, LEFT_WEAPON, W->WeapType, W->Index, W->WeapNumber);
		if ((N = Add(L, NOTE_UNKNOWN_WEAPON))) {
			N->Record = W->Index;
			N->Value = W->WeapType;
			N->Value2 = W->WeapNumber;
			SetText(*N, W->Name, Kept);
		}
	} else if (W->Added < W->WeapNumber) {
		CountLeftOut(&L.List->Left, LEFT_PAST_40, W->WeapType, W->Index,
		             W->WeapNumber - W->Added);
		if ((N = Add(L, NOTE_PAST_40))) {
			N->Record = W->Index;
			N->Value = W->WeapNumber - W->Added;
			N->Value2 = W->WeapNumber;
			SetText(*N, W->Name, Kept);
		}
	}
	if (Type >= 0 && L.Tech != TECH_INNER_SPHERE && ClanMeaningDiffers(W->WeapType) &&
	    (N = Add(L, NOTE_CLAN_MEANING))) {
		N->Record = W->Index;
		N->Value = W->WeapType;
		N->Value2 = Type;
	}
}

void OnSlotCode(void *Ctx, int Loc, int Slot, int32_t Code, Crits Item)
{
	Listener &L = *(Listener *)Ctx;
	if (PastEnd(L))
		return;
	Note *N = nullptr;
	if (Item.Class == NULLS) {
		if (Code != 0) {
			CountLeftOut(&L.List->Left, LEFT_SLOT, (uint32_t)Code, -1, 1);
			N = Add(L, NOTE_UNKNOWN_SLOT);
		}
	} else if (Slot + Item.Size > 12) {
		if ((N = Add(L, NOTE_OVERRUN)))
			N->Value2 = Item.Size;
	} else if (Item.Class == AMMO &&
	           (((uint32_t)Code >> 16) & 0xFF) != (unsigned char)Item.State) {
		if ((N = Add(L, NOTE_AMMO_SHOTS)))
			N->Value2 = (unsigned char)Item.State;
	}
	if (N != nullptr) {
		N->Loc = Loc;
		N->Slot = Slot;
		N->Value = (uint32_t)Code;
		const char *Name = ItemName(Item.Class, Item.Type, Item.Size);
		if (Name != nullptr)
			SetText(*N, Name, strlen(Name));
	}
	// A kept item whose code means another on a Clan design: its slot code
	// less the high half (the rear flag, the shots).
	if (Item.Class != NULLS && L.Tech != TECH_INNER_SPHERE &&
	    ClanMeaningDiffers((uint32_t)Code & 0xFFFF) && (N = Add(L, NOTE_CLAN_MEANING))) {
		N->Loc = Loc;
		N->Slot = Slot;
		N->Value = (uint32_t)Code;
	}
}

// Each kind's name in the JSON view and its level: "warning" for layout
// features that may make later fields misread, else "note".
struct KindInfo {
	const char *Name;
	const char *Level;
};
const KindInfo Kinds[] = {
        {"unknown-weapon", "note"},
        {"entries-past-40", "note"},
        {"long-text", "note"},
        {"unknown-slot-code", "note"},
        {"slot-overrun", "note"},
        {"end-of-file", "note"},
        {"lead-text", "warning"},
        {"tech-base-mixed", "warning"},
        {"tech-base-second", "warning"},
        {"armour-patchwork", "warning"},
        {"battle-force-length", "warning"},
        {"ammunition-shots", "warning"},
        {"clan-meaning", "warning"},
        {"model-code-refused", "warning"},
        {"model-code-empty", "warning"},
        {"model-code-past-end", "warning"},
};
static_assert(sizeof Kinds / sizeof *Kinds == NOTE_KIND_COUNT);

// A location by index and name: "location 5 (left arm)".
void PutLocation(FILE *Out, int Loc)
{
	const char *Name = LocationName(Loc);
	fprintf(Out, "location %d (%s)", Loc, Name ? Name : "?");
}

// A quotation mark, escaped inside a JSON string.
void PutQuote(FILE *Out, int Json)
{
	fputs(Json ? "\\\"" : "\"", Out);
}

// A text from the file, quoted.
void PutQuoted(FILE *Out, const Note &N, int Json)
{
	PutQuote(Out, Json);
	PutText(Out, N.Text, N.TextLen, Json);
	PutQuote(Out, Json);
}

// The item code of a note on a code that is left out: a weapon record's
// code, or a slot code less its high half (the rear flag, the shots).
uint32_t ItemCode(const Note &N)
{
	return N.Kind == NOTE_UNKNOWN_SLOT ? (uint32_t)N.Value & 0xFFFF : (uint32_t)N.Value;
}

// " (ferro-fibrous armour)": what the code of the note stands for, where a
// table knows it.
void PutNamed(FILE *Out, const Note &N, int Json)
{
	if (!ItemKnown(ItemCode(N), N.Tech))
		return;
	fputs(" (", Out);
	PutItem(Out, ItemCode(N), N.Tech, Json);
	fputc(')', Out);
}

// "weapon record 2: HMP code 55 is kept as large laser (type 1); on a Clan
// design it means Clan flamer", or the same of a slot item.
void PutClanMeaning(FILE *Out, const Note &N, int Json)
{
	uint32_t Code = (uint32_t)N.Value;
	const char *Clan = HmpItemName(Code & 0xFFFF, TECH_CLAN);
	if (N.Record >= 0) {
		fprintf(Out, "weapon record %d: HMP code %u is kept as %s (type %lld)", N.Record,
		        (unsigned)Code, WeaponName((int)N.Value2), N.Value2);
	} else {
		Crits Item = GetWeaponType((int32_t)Code);
		PutLocation(Out, N.Loc);
		fprintf(Out, " slot %d: slot code 0x%08X is kept as %s (%s type %d)", N.Slot,
		        (unsigned)Code, ItemName(Item.Class, Item.Type, Item.Size),
		        ClassName(Item.Class), Item.Type);
	}
	fputs("; on a Clan design it ", Out);
	if (Clan != nullptr) {
		fputs("means ", Out);
		PutText(Out, Clan, -1, Json);
	} else {
		fputs("stands for no item that a table knows", Out);
	}
}

} // namespace

const char *NoteKindName(int Kind)
{
	return Kinds[Kind].Name;
}

const char *NoteLevel(int Kind)
{
	return Kinds[Kind].Level;
}

void PutNoteMessage(FILE *Out, const Note &N, int Json)
{
	switch (N.Kind) {
	case NOTE_UNKNOWN_WEAPON:
		fprintf(Out, "weapon record %d, HMP weapon code %lld", N.Record, N.Value);
		PutNamed(Out, N, Json);
		fputs(", ", Out);
		PutQuoted(Out, N, Json);
		fprintf(Out, ": the code has no .mec type, so the record's %lld %s left out",
		        N.Value2, N.Value2 == 1 ? "entry is" : "entries are");
		break;
	case NOTE_PAST_40:
		fprintf(Out, "weapon record %d, ", N.Record);
		PutQuoted(Out, N, Json);
		fprintf(Out, ": %lld of its %lld entries lie past the 40th and are left out",
		        N.Value, N.Value2);
		break;
	case NOTE_LONG_TEXT:
		if (N.Record >= 0)
			fprintf(Out,
			        "the name of weapon record %d is %lld characters long; "
			        "the report keeps the first 39",
			        N.Record, N.Value);
		else
			fprintf(Out, "%s is %lld characters long; the record keeps the first 39",
			        N.Field == FIELD_NAME_LENGTH ? "the design name" : "the model code",
			        N.Value);
		break;
	case NOTE_UNKNOWN_SLOT:
		PutLocation(Out, N.Loc);
		fprintf(Out, " slot %d: slot code 0x%08llX", N.Slot, N.Value);
		PutNamed(Out, N, Json);
		fputs(" is not recognised and is left out", Out);
		break;
	case NOTE_OVERRUN:
		PutLocation(Out, N.Loc);
		fprintf(Out,
		        " slot %d: the %s of %lld slots (code 0x%08llX) "
		        "runs %lld codes past the location's twelfth, "
		        "so every later location is read that much further on",
		        N.Slot, N.TextLen ? N.Text : "item", N.Value2, N.Value,
		        N.Slot + N.Value2 - 12);
		break;
	case NOTE_FILE_END:
		fprintf(Out, "the file ends at byte %lld, inside %s", N.Value,
		        ReadFieldName(N.Field));
		if (N.Record >= 0)
			fprintf(Out, " %d", N.Record);
		if (N.Value2 > 0)
			fprintf(Out, " %lld", N.Value2);
		if (N.Slot >= 0) {
			fputs(" of ", Out);
			PutLocation(Out, N.Loc);
			fprintf(Out, " slot %d", N.Slot);
		}
		fprintf(Out, " (from byte %ld): from there on every field reads as past the end",
		        N.Offset);
		break;
	case NOTE_LEAD_TEXT:
		fputs("the file begins with ", Out);
		PutQuoted(Out, N, Json);
		fputs(", not ", Out);
		PutQuote(Out, Json);
		fputs("V5.00", Out);
		PutQuote(Out, Json);
		fputs(", the version text of HMP design files: it may be no HMP design", Out);
		break;
	case NOTE_MIXED_TECH:
		fputs("the TechBase word is 2 (mixed): "
		      "in such files 7 more 16-bit words (14 bytes) follow it before Legs, "
		      "which this reading does not; "
		      "later fields may be misread",
		      Out);
		break;
	case NOTE_SECOND_TECH:
		fputs("the TechBase word is 1 (the second tech base): "
		      "its item numbers mean other items, with other slot counts, "
		      "than the reading's tables; "
		      "items may be misread",
		      Out);
		break;
	case NOTE_PATCHWORK:
		fputs("ArmourType is 7 (patchwork): "
		      "in such files 11 more 16-bit words (22 bytes) follow it, "
		      "which this reading does not; later fields may be misread",
		      Out);
		break;
	case NOTE_BF_LENGTH:
		fprintf(Out,
		        "the battle-force text length byte is 0x%02llX: "
		        "the file's length field is 16 bits, "
		        "the reading takes this one byte as signed and skips nothing; "
		        "later fields may be misread",
		        N.Value & 0xFF);
		break;
	case NOTE_AMMO_SHOTS:
		PutLocation(Out, N.Loc);
		fprintf(Out,
		        " slot %d: slot code 0x%08llX, %s, "
		        "has %lld in its third byte (the shot count in real files) "
		        "where the table gives the State %lld",
		        N.Slot, N.Value, N.Text, (N.Value >> 16) & 0xFF, N.Value2);
		break;
	case NOTE_CLAN_MEANING: PutClanMeaning(Out, N, Json); break;
	case NOTE_CODE_REFUSED:
		fprintf(Out, "the model code %s: %s refuses it", NameRefusalText((int)N.Value),
		        SystemProgram((int)N.Value2));
		break;
	case NOTE_CODE_EMPTY:
		fputs("the model code is empty: the record goes to .mec, a hidden file on Linux",
		      Out);
		break;
	case NOTE_CODE_PAST_END:
		fprintf(Out,
		        "the model code is read past the end of the file: %lld of its %lld bytes "
		        "are 0xFF",
		        N.Value, N.Value2);
		break;
	}
}

void ReadDesignNoting(FILE *In, NoteList *List)
{
	Listener L = {In, List, FIELD_LEAD_TEXT, -1, -1, 0, 0, -1, TECH_UNSAID, 0, 0};
	const ReadNotes Notes = {OnField, OnValue, OnWeapon, OnSlotCode, &L};
	char String[40];

	List->Count = 0;
	List->NotKept = 0;
	List->Left = LeftOut{};
	List->Left.Tech = TECH_UNSAID;
	ReadHMPDesign(In, String, &Notes);
	ReadHMPCrits(In, &Notes);
	PastEnd(L);
}

void PutNoteMembers(FILE *Out, const Note &N)
{
	if (N.Kind == NOTE_UNKNOWN_WEAPON || N.Kind == NOTE_UNKNOWN_SLOT) {
		if (ItemKnown(ItemCode(N), N.Tech)) {
			fputs(",\"item\":\"", Out);
			PutItem(Out, ItemCode(N), N.Tech, 1);
			fputc('"', Out);
		} else {
			fputs(",\"item\":null", Out);
		}
		fprintf(Out, ",\"tech\":\"%s\"", TechName(N.Tech));
	} else if (N.Kind == NOTE_CODE_REFUSED) {
		static const char *const Systems[SYSTEMS] = {"linux", "windows", "dos"};
		fprintf(Out, ",\"system\":\"%s\"", Systems[N.Value2]);
	}
}
