// The MS-DOS and Windows name rules: built on every platform, so that the
// builds that write by them and mecinfo that warns by them share one rule.
#include "platform/file_names.h"

#include <cstring>

namespace {

const char *const RefusalTexts[NAME_REFUSALS] = {
        nullptr,
        "is empty",
        "holds a control byte",
        "holds a space",
        "holds a character that is refused in file names",
        "names a device",
        "is too long for the name's buffer",
};

// The reason for the first byte of Code that is in Refused or a control.
int FirstRefusedByte(const char *Code, const char *Refused)
{
	for (const char *At = Code; *At != '\0'; At++) {
		if ((unsigned char)*At < 0x20)
			return NAME_CONTROL;
		if (strchr(Refused, *At) != nullptr)
			return *At == ' ' ? NAME_SPACE : NAME_CHARACTER;
	}
	return NAME_TAKEN;
}

char AsciiUpper(char Byte)
{
	return (char)(Byte >= 'a' && Byte <= 'z' ? Byte - 32 : Byte);
}

// The names of DOS's devices, which DOS finds before any file of the name.
const char *const DosDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

} // namespace

const char *NameRefusalText(int Reason)
{
	return Reason > NAME_TAKEN && Reason < NAME_REFUSALS ? RefusalTexts[Reason] : nullptr;
}

int LinuxRefusesCode(const char *Code)
{
	return strpbrk(Code, "/\\:") != nullptr ? NAME_CHARACTER : NAME_TAKEN;
}

int DosMecName(const char *Code, char *Name, size_t Size)
{
	char Base[9] = {};
	size_t Len = 0;

	if (*Code == '\0')
		return NAME_EMPTY;
	if (int Reason = FirstRefusedByte(Code, " \"*+,./:;<=>?[\\]|"))
		return Reason;
	for (; Len < 8 && Code[Len] != '\0'; Len++)
		Base[Len] = AsciiUpper(Code[Len]);
	for (const char *Device : DosDevices)
		if (strcmp(Base, Device) == 0)
			return NAME_DEVICE;
	if (Name == nullptr)
		return NAME_TAKEN;
	if (Size < DOS_NAME_SIZE)
		return NAME_NO_ROOM;
	memcpy(Name, Base, Len);
	memcpy(Name + Len, ".MEC", sizeof ".MEC");
	return NAME_TAKEN;
}

/*
 * Windows drops the spaces at the end of the part before the first dot
 * before it looks the part up among its devices, so "NUL " and "aux  .x"
 * are devices too; a space or a dot before the name is kept, and " CON" is a
 * file.
 */
int WindowsRefusesCode(const char *Code)
{
	static const char *const Devices[] = {"CON", "PRN", "AUX", "NUL"};
	size_t Len = strcspn(Code, ".");
	char Base[5] = {};

	if (int Reason = FirstRefusedByte(Code, "<>:\"/\\|?*"))
		return Reason;
	while (Len > 0 && Code[Len - 1] == ' ')
		Len--;
	if (Len < 3 || Len > 4)
		return NAME_TAKEN;
	for (size_t k = 0; k < Len; k++)
		Base[k] = AsciiUpper(Code[k]);
	if (Len == 3) {
		for (const char *Device : Devices)
			if (strcmp(Base, Device) == 0)
				return NAME_DEVICE;
		return NAME_TAKEN;
	}
	unsigned char Digit = (unsigned char)Base[3];
	int IsDigit = (Digit >= '1' && Digit <= '9') || Digit == 0xB9 || Digit == 0xB2 ||
	              Digit == 0xB3; // the superscripts one, two, three
	return (strncmp(Base, "COM", 3) == 0 || strncmp(Base, "LPT", 3) == 0) && IsDigit
	               ? NAME_DEVICE
	               : NAME_TAKEN;
}

unsigned char WindowsUpper(unsigned char Byte)
{
	if ((Byte >= 'a' && Byte <= 'z') || (Byte >= 0xE0 && Byte <= 0xFE && Byte != 0xF7))
		return (unsigned char)(Byte - 0x20);
	switch (Byte) {
	case 0x9A: return 0x8A; // s caron
	case 0x9C: return 0x8C; // oe
	case 0x9E: return 0x8E; // z caron
	case 0xFF: return 0x9F; // y diaeresis
	default: return Byte;
	}
}
