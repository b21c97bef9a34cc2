// Preloaded into a run of mecforge by the interruption tests: raises the
// signal INTERRUPT_SIGNAL (a number) at one moment of the .mec write, named
// by INTERRUPT_AT:
//   fdopen   the temporary file was just created, and is empty
//   fflush   the record is in the stream's buffer, not yet in the file
//   rename   the temporary file is complete and closed, not yet moved
// Each call passes on to the C library's own function.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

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

	if (Where != nullptr && Signal != nullptr && strcmp(Where, Moment) == 0)
		raise(atoi(Signal));
}

} // namespace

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
	return Real(From, To);
}
