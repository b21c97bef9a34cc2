// What each system that builds common/files.cpp supplies to it: the steps
// that differ around the parts of the file handling that are the same.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens FileName for reading without waiting for a writer or a device;
// returns its file descriptor when it is a regular file, and otherwise -1
// with errno set (EISDIR for a folder, ENODEV for any other kind of file).
int OpenRegularFile(const char *FileName);

// Gives the stream of an opened design the buffer that suits the system.
void BufferDesign(FILE *HMP);

// Whether the existing file Name may be written by the user: 1 or 0.
int MayWriteFile(const char *Name);

// Fills Bytes with Count random bytes for a temporary name; 0 once done.
int RandomBytes(unsigned char *Bytes, size_t Count);

// Creates the temporary file Temp, which must not exist, for the record of
// Name and guards it against interruptions; returns its file descriptor
// open for writing, or -1 with errno set (EEXIST when Temp exists).
int CreateTemp(const char *Name, const char *Temp);

// Renames Temp to Name, replacing what has that name; 0 once done.
int ReplaceName(const char *Temp, const char *Name);

// Interruptions act as before the temporary file was guarded.
void Unguard();
