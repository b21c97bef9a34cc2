// The .mec writer: the only place where .mec bytes are written.
#include "mech/mec_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "mech/mech_record.h"

namespace {

const int SECTION = 0x7F; // closes four sections of the file

// Writes the low 8 bits of Value; returns 1 when the write failed. As in
// readByte, the run's one thread needs no lock check for every byte.
int writeByte(int Value, FILE *fout)
{
#ifdef _WIN32
	return putc(Value & 0xFF, fout) == EOF;
#else
	return putc_unlocked(Value & 0xFF, fout) == EOF;
#endif
}

// Arm value of one location: 4 with an actuator of type 3 as its fourth
// item, else 3 with one of type 2 as its third, else 2; a hatchet makes 5.
int ArmValue(const Crits *Row, int HatchetType)
{
	if (HatchetType == 1)
		return 5;
	if (Row[3].Class == ACTUATOR && Row[3].Type == 3)
		return 4;
	if (Row[2].Class == ACTUATOR && Row[2].Type == 2)
		return 3;
	return 2;
}

// The row of str for the tonnage, clamped into the table.
int StructRow(int Tons)
{
	int Row = Tons / 5;

	return Row < 0 ? 0 : Row > 20 ? 20 : Row;
}

// Writes the record from its first byte to its last; returns 1 when any
// byte could not be written.
int WriteRecord(FILE *fout)
{
	const int *S = str[StructRow(Mech.Tons)];
	int Failed = 0;

	Failed |= writeByte(0, fout);
	Failed |= writeByte(Mech.TechBase, fout);
	Failed |= writeString("ZEL0.1a", fout) < 0;
	Failed |= writeByte(0x31, fout);
	Failed |= writeByte(0x39, fout);
	Failed |= writeByte(0x41, fout);
	Failed |= writeString(Mech.Name, fout) < 0;
	Failed |= writeString(Mech.Code, fout) < 0;

	const int Basics[] = {Mech.Type,      Mech.Tons,    Mech.Walk,    Mech.Jump,
	                      Mech.HeatSinks, Mech.LeftArm, Mech.RightArm};
	for (int Value : Basics)
		Failed |= writeByte(Value, fout);
	for (int Loc = 0; Loc < 11; Loc++)
		Failed |= writeByte(Mech.Armour[Loc], fout);

	const int Structure[] = {3, S[1], S[2], S[2], S[3], S[3], S[4], S[4]};
	for (int Value : Structure)
		Failed |= writeByte(Value, fout);
	Failed |= writeByte(SECTION, fout);

	const int Types[] = {
	        Mech.EngineType,  Mech.GyroType,   Mech.CockPitType,      Mech.SensorType,
	        Mech.MyomerType,  Mech.StructType, Mech.ArmourType,       Mech.HeatSinkType,
	        Mech.NullSigType, Mech.BAPType,    Mech.ECMType,          Mech.C3Type,
	        Mech.AMSType,     Mech.MASCType,   Mech.CompType,         Mech.ARTType,
	        Mech.CaseType,    Mech.CaseLoc,    Mech.RightHatchetType, Mech.LeftHatchetType};
	for (int Value : Types)
		Failed |= writeByte(Value, fout);
	Failed |= writeByte(SECTION, fout);

	Failed |= writeByte(Mech.NumWeap, fout);
	for (int i = 0; i < Mech.NumWeap; i++) {
		Failed |= writeByte(Mech.Weapon[i].Type, fout);
		Failed |= writeByte(Mech.Weapon[i].Loc, fout);
	}
	Failed |= writeByte(SECTION, fout);

	for (int l = 0; l < 8; l++) {
		Failed |= writeByte(Mech.CritSlot[l], fout);
		for (int j = 0; j < Mech.CritSlot[l]; j++) {
			const Crits &Item = Mech.Crit[l][j];
			Failed |= writeByte(Item.Class, fout);
			Failed |= writeByte(Item.Type, fout);
			Failed |= writeByte(Item.Size, fout);
			Failed |= writeByte(Item.State, fout);
		}
	}
	Failed |= writeByte(SECTION, fout);
	return Failed;
}

} // namespace

int writeString(const char *String, FILE *fout)
{
	int Count = 0;
	int Failed = 0;

	for (; String[Count] != '\0'; Count++)
		Failed |= writeByte(String[Count], fout);
	Failed |= writeByte(0, fout);
	return Failed ? -1 : Count;
}

#ifdef _WIN32
namespace {

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any case, alone or
// before a dot, name a device rather than a file. Windows drops spaces at
// the end of that part before it looks, so "NUL " is the device too.
int IsDeviceName(const char *Code)
{
	static const char *const Devices[] = {"CON", "PRN", "AUX", "NUL"};
	size_t Len = strcspn(Code, ".");
	char Base[5] = {};

	while (Len > 0 && Code[Len - 1] == ' ')
		Len--;
	if (Len < 3 || Len > 4)
		return 0;
	for (size_t k = 0; k < Len; k++)
		Base[k] = (char)(Code[k] >= 'a' && Code[k] <= 'z' ? Code[k] - 32 : Code[k]);
	if (Len == 3) {
		for (const char *Device : Devices)
			if (strcmp(Base, Device) == 0)
				return 1;
		return 0;
	}
	return (strncmp(Base, "COM", 3) == 0 || strncmp(Base, "LPT", 3) == 0) && Base[3] >= '1' &&
	       Base[3] <= '9';
}

} // namespace
#endif

int CheckModelCode(const char *Code)
{
	if (strpbrk(Code, "/\\:") != nullptr)
		return 1;
#ifdef _WIN32
	if (IsDeviceName(Code))
		return 1;
#endif
	return 0;
}

namespace {

#ifdef _WIN32
const int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
const int CREATE_MODE = _S_IREAD | _S_IWRITE;

int ProcessId()
{
	return _getpid();
}
#else
const int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL;
const int CREATE_MODE = 0666; // less the umask, as a plain create

int ProcessId()
{
	return (int)getpid();
}
#endif

// Existing files that may not be replaced: a directory, or a file that the
// user may not write. A name that is free is fine.
int CheckTarget(const char *Name)
{
	struct stat Info;

	if (stat(Name, &Info) != 0)
		return errno == ENOENT ? 0 : 1;
	if (S_ISDIR(Info.st_mode))
		return 1;
	return access(Name, 2) != 0; // 2: write permission
}

// Creates a new temporary file beside Name and opens it for writing;
// returns null when none can be created.
FILE *CreateTemp(const char *Name, char *Temp, size_t Size)
{
	for (int Try = 0; Try < 100; Try++) {
		snprintf(Temp, Size, "%s.%d-%d.tmp", Name, ProcessId(), Try);
		int fd = open(Temp, CREATE_FLAGS, CREATE_MODE);
		if (fd >= 0) {
			FILE *fout = fdopen(fd, "wb");
			if (fout == nullptr) {
				close(fd);
				remove(Temp);
			}
			return fout;
		}
		if (errno != EEXIST)
			break;
	}
	return nullptr;
}

// Moves the finished temporary file over Name, replacing an existing file.
int MoveIntoPlace(const char *Temp, const char *Name)
{
#ifdef _WIN32
	return MoveFileExA(Temp, Name, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
#else
	return rename(Temp, Name) != 0;
#endif
}

} // namespace

/*
 * The record goes into a temporary file in the same folder, which replaces
 * "<model code>.mec" only once it is complete and closed, so a failure at
 * any point leaves an existing file as it was and no partial file behind.
 */
int SaveMech()
{
	char Name[sizeof Mech.Code + 8];
	char Temp[sizeof Name + 32];

	if (CheckModelCode(Mech.Code) != 0)
		return 1;
	snprintf(Name, sizeof Name, "%s.mec", Mech.Code);
	if (CheckTarget(Name) != 0)
		return 1;
	FILE *fout = CreateTemp(Name, Temp, sizeof Temp);
	if (fout == nullptr)
		return 1;

	Mech.RightArm = ArmValue(Mech.Crit[4], Mech.RightHatchetType);
	Mech.LeftArm = ArmValue(Mech.Crit[5], Mech.LeftHatchetType);
	if (Mech.TechBase > 3) {
		Mech.CaseType = 1;
		Mech.CaseLoc = 255;
	}

	int Failed = WriteRecord(fout);
	Failed |= fflush(fout) != 0;
	Failed |= fclose(fout) != 0;
	if (Failed || MoveIntoPlace(Temp, Name) != 0) {
		remove(Temp);
		return 1;
	}
	return 0;
}
