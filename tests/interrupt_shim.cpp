// Preloaded into a run of mecforge by the run tests. It raises the signal
// INTERRUPT_SIGNAL (a number) at one moment of the .mec write, named by
// INTERRUPT_AT:
//   fdopen   the temporary file was just created, and is empty
//   fflush   the record is in the stream's buffer, not yet in the file
//   rename   the temporary file is complete and closed, not yet moved
// Given INTERRUPT_TIMES, another process sends the signal that many times
// as fast as it can, while the run waits for it.
// It makes one call fail with the error number FAIL_ERRNO, named by
// FAIL_CALL:
//   create   the creation of a new file (an open with O_CREAT)
//   rename   the move of the temporary file into place
// And given MODES_SEEN (a file name), it appends there the permission bits
// that each file changed by fchmod had until then, in octal, a line each.
// Each call passes on to the C library's own function.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Function> Function Next(const char *Name)
{
	return reinterpret_cast<Function>(dlsym(RTLD_NEXT, Name));
}

// Raises the signal when Moment is the one asked for.
void At(const char *Moment)
{
	const char *Where = getenv("INTERRUPT_AT");
	const char *Signal = getenv("INTERRUPT_SIGNAL");

	const char *Times = getenv("INTERRUPT_TIMES");

	if (Where == nullptr || Signal == nullptr || strcmp(Where, Moment) != 0)
		return;
	if (Times == nullptr) {
		raise(atoi(Signal));
		return;
	}
	pid_t Run = getpid();
	if (fork() == 0) {
		for (int k = atoi(Times); k > 0; k--)
			kill(Run, atoi(Signal));
		_exit(0);
	}
	sleep(5);
}

// Whether Call is to fail; errno is then set to the error asked for.
bool Fails(const char *Call)
{
	const char *Which = getenv("FAIL_CALL");
	const char *Error = getenv("FAIL_ERRNO");

	if (Which == nullptr || Error == nullptr || strcmp(Which, Call) != 0)
		return false;
	errno = atoi(Error);
	return true;
}

} // namespace

extern "C" int open(const char *Path, int Flags, ...)
{
	static auto Real = Next<int (*)(const char *, int, ...)>("open");
	mode_t Mode = 0;
	if ((Flags & O_CREAT) != 0) {
		va_list Args;
		va_start(Args, Flags);
		Mode = (mode_t)va_arg(Args, int);
		va_end(Args);
		if (Fails("create"))
			return -1;
	}
	return Real(Path, Flags, Mode);
}

// The same call on 64-bit glibc, under the name that some callers use.
extern "C" int open64(const char *Path, int Flags, ...) __attribute__((alias("open")));

extern "C" int fchmod(int fd, mode_t Mode)
{
	static auto Real = Next<int (*)(int, mode_t)>("fchmod");
	const char *Seen = getenv("MODES_SEEN");
	struct stat Info;
	if (Seen != nullptr && fstat(fd, &Info) == 0) {
		FILE *Out = fopen(Seen, "a");
		if (Out != nullptr) {
			fprintf(Out, "%o\n", (unsigned)(Info.st_mode & 07777));
			fclose(Out);
		}
	}
	return Real(fd, Mode);
}

extern "C" FILE *fdopen(int fd, const char *Mode)
{
	static auto Real = Next<FILE *(*)(int, const char *)>("fdopen");
	FILE *Stream = Real(fd, Mode);
	At("fdopen");
	return Stream;
}

// mecforge flushes the temporary file and, at the end, standard output.
extern "C" int fflush(FILE *Stream)
{
	static auto Real = Next<int (*)(FILE *)>("fflush");
	if (Stream != nullptr && Stream != stdout)
		At("fflush");
	return Real(Stream);
}

extern "C" int rename(const char *From, const char *To)
{
	static auto Real = Next<int (*)(const char *, const char *)>("rename");
	At("rename");
	if (Fails("rename"))
		return -1;
	return Real(From, To);
}
