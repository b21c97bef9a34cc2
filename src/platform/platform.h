// What differs between the systems that mecforge runs on. Each platform has
// a folder of its own here, with platform.cpp and path_limit.h; the build
// picks one, so no other source file asks which system it is on. What
// several systems do alike is in common/, which the build adds for them.
#pragma once

#include <cstddef>
#include <cstdio>

// Sets up the process before the run. On POSIX a reader of the report that
// stops early must not end the conversion, so SIGPIPE is ignored, and
// neither must a file size limit, so SIGXFSZ is ignored: the write that
// meets it then fails, and the run says so.
void StartRun();

// Opens the design file FileName for binary reading; null when it cannot be
// opened or is no regular file. It is opened without waiting, and refused
// before a byte is read, when it is a FIFO or a device (which would wait for
// a writer or read as a design of its own) or a folder (which opens on some
// systems and reads as an empty design); errno is then EISDIR for a folder
// and ENODEV for the others.
FILE *OpenDesignFile(const char *FileName);

// 1 when standard output is a terminal (on Windows a console, on MS-DOS a
// character device), else 0. The run asks once, before its report.
int OutputIsTerminal();

// Clears the screen and homes the cursor when standard output is a console;
// does nothing when it is redirected, so a redirected report holds only the
// printed lines.
void ClearScreen();

// Builds the name of the .mec file of model code Code into Name (Size
// bytes). Returns 1, building nothing, when the code would name a device
// rather than a file here (such as CON on Windows); 0 otherwise.
int MecFileName(const char *Code, char *Name, size_t Size);

// Whether the file Name may be replaced: 0 when no file has that name or it
// is a file that the user may write; 1 for a folder, a file that may not be
// written, or a name that cannot be looked up.
int MayWriteName(const char *Name);

// Creates a new, empty temporary file in the folder of Name, under a name
// with a random part that no one can guess, and opens it for binary
// writing; its name goes into Temp (Size bytes). Null when none can be
// created, and then FolderRefuses is 1 only when the folder takes no new
// file (it may not be written, or is read-only), the one case in which Name
// may be written in place; a name that stands already is never taken over.
// When Name is a file of the user's own, the temporary file takes its
// permission bits, and only the owner may open it before they are set;
// otherwise it has those of any new file. From here until MoveIntoPlace or
// DropTemp, an interruption (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) removes the
// temporary file before it ends the run as it would have without
// mecforge's handling.
FILE *CreateTempBeside(const char *Name, char *Temp, size_t Size, int *FolderRefuses);

// Moves the closed temporary file Temp to Name, replacing what has that name
// (a symbolic link is replaced, never followed); returns 0 once done, 1 when
// Temp could not be moved. Once moved, interruptions act as before again.
int MoveIntoPlace(const char *Temp, const char *Name);

// Removes the temporary file Temp, and interruptions act as before again.
void DropTemp(const char *Temp);

// Writes the Length bytes of Record over the existing file Name from its
// first byte, with one write, and cuts the file to Length; for when no
// temporary file can be created. Returns 0 once done; 1, writing nothing,
// when Name is no regular file that may be written, is a symbolic link
// (whose target is never written), has more than one link (another name's
// file would change too) or is another user's; and 1 when the write or the
// cut failed, which can leave the file changed. The file written is the one
// looked at: one put in its place meanwhile is refused.
int WriteInPlace(const char *Name, const unsigned char *Record, size_t Length);
