// Buffered streams over DOS file handles: open, read, write, close, delete
// and rename through int 21h.
#include <cstdio>
#include <cstring>

#include "dos_calls.h"

namespace {

enum { BUFFER = 512, STREAMS = 4 };

unsigned char StdoutBuf[BUFFER];
FILE Pool[STREAMS];
unsigned char PoolBuf[STREAMS][BUFFER];

// Hands the gathered bytes of Stream to DOS. A write that takes fewer
// bytes than it was given has met a full disk.
int WriteOut(FILE *Stream)
{
	int Done = 0;

	while (Done < Stream->Count) {
		DosRegs R = {0x4000,
		             (unsigned)Stream->Handle,
		             (unsigned)(Stream->Count - Done),
		             Near(Stream->Buf + Done),
		             0,
		             0};
		if (DosCall(R) != 0 || R.AX == 0) {
			Stream->Flags |= STREAM_ERROR;
			Stream->Count = 0;
			return EOF;
		}
		Done += (int)R.AX;
	}
	Stream->Count = 0;
	return 0;
}

// The stream for Handle from the pool; null when all are in use.
FILE *Attach(int Handle, int Flags)
{
	for (int k = 0; k < STREAMS; k++) {
		FILE *Stream = &Pool[k];
		if (Stream->Flags == 0) {
			Stream->Handle = Handle;
			Stream->Flags = Flags;
			Stream->ReadPos = Stream->ReadEnd = Stream->Count = 0;
			Stream->Room = Flags & STREAM_WRITE ? BUFFER : 0;
			Stream->Buf = PoolBuf[k];
			return Stream;
		}
	}
	return nullptr;
}

// STREAM_READ for "r" and "rb", STREAM_WRITE for "w" and "wb"; 0 for any
// other mode, which these streams do not offer.
int ModeFlags(const char *Mode)
{
	if (strcmp(Mode, "r") == 0 || strcmp(Mode, "rb") == 0)
		return STREAM_READ;
	if (strcmp(Mode, "w") == 0 || strcmp(Mode, "wb") == 0)
		return STREAM_WRITE;
	return 0;
}

int CloseHandle(int Handle)
{
	DosRegs R = {0x3E00, (unsigned)Handle, 0, 0, 0, 0};

	return DosCall(R);
}

} // namespace

// Standard output, handle 1, a text stream.
FILE DosStdout = {1, STREAM_WRITE | STREAM_TEXT, 0, 0, 0, BUFFER, StdoutBuf};

extern "C" {

FILE *fdopen(int Handle, const char *Mode)
{
	int Flags = ModeFlags(Mode);

	return Flags == 0 ? nullptr : Attach(Handle, Flags);
}

FILE *fopen(const char *Name, const char *Mode)
{
	int Flags = ModeFlags(Mode);
	// 3D00h opens an existing file for reading; 3C00h creates or empties one.
	DosRegs R = {Flags == STREAM_READ ? 0x3D00u : 0x3C00u, 0, 0, Near(Name), 0, 0};

	if (Flags == 0 || DosCall(R) != 0)
		return nullptr;
	FILE *Stream = Attach((int)R.AX, Flags);
	if (Stream == nullptr)
		CloseHandle((int)R.AX);
	return Stream;
}

int fflush(FILE *Stream)
{
	if (Stream->Flags & STREAM_WRITE && Stream->Count > 0)
		return WriteOut(Stream);
	return 0;
}

int fclose(FILE *Stream)
{
	int Result = fflush(Stream);

	if (CloseHandle(Stream->Handle) != 0)
		Result = EOF;
	Stream->Flags = 0;
	return Result;
}

int fileno(FILE *Stream)
{
	return Stream->Handle;
}

// Reads the next buffer. End of file and errors stay: once either is met,
// every later call gives EOF without asking DOS again.
int DosFillByte(FILE *Stream)
{
	if (!(Stream->Flags & STREAM_READ)) {
		Stream->Flags |= STREAM_ERROR;
		return EOF;
	}
	if (Stream->Flags & (STREAM_EOF | STREAM_ERROR))
		return EOF;
	DosRegs R = {0x3F00, (unsigned)Stream->Handle, BUFFER, Near(Stream->Buf), 0, 0};
	if (DosCall(R) != 0) {
		Stream->Flags |= STREAM_ERROR;
		return EOF;
	}
	if (R.AX == 0) {
		Stream->Flags |= STREAM_EOF;
		return EOF;
	}
	Stream->ReadPos = 1;
	Stream->ReadEnd = (int)R.AX;
	return Stream->Buf[0];
}

int DosPutByte(int Byte, FILE *Stream)
{
	if (!(Stream->Flags & STREAM_WRITE)) {
		Stream->Flags |= STREAM_ERROR;
		return EOF;
	}
	if (Byte == '\n' && (Stream->Flags & STREAM_TEXT)) {
		if (Stream->Count >= Stream->Room && WriteOut(Stream) != 0)
			return EOF;
		Stream->Buf[Stream->Count++] = '\r';
	}
	if (Stream->Count >= Stream->Room && WriteOut(Stream) != 0)
		return EOF;
	Stream->Buf[Stream->Count++] = (unsigned char)Byte;
	return (unsigned char)Byte;
}

int fputs(const char *Text, FILE *Stream)
{
	for (; *Text != '\0'; Text++)
		if (putc(*Text, Stream) == EOF)
			return EOF;
	return 0;
}

int remove(const char *Name)
{
	DosRegs R = {0x4100, 0, 0, Near(Name), 0, 0};

	return DosCall(R) != 0 ? -1 : 0;
}

// DOS's rename (56h) takes the new name in ES:DI, and ES is the program's
// segment as DS is.
int rename(const char *From, const char *To)
{
	DosRegs R = {0x5600, 0, 0, Near(From), 0, Near(To)};

	return DosCall(R) != 0 ? -1 : 0;
}

} // extern "C"
