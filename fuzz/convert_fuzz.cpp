// libFuzzer target: the fuzzer's bytes as a design file, through the whole
// conversion, with every conversion's invariants checked. Each input is
// converted inside a scratch folder of the process (the fuzzer itself stays
// in the folder it was started in, for its corpus and artifacts), and the
// weapon lines go to an in-memory file instead of the fuzzer's console.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "conversion_check.h"

namespace {

int Capture = -1;    // the in-memory file behind standard output
int Home = -1;       // the folder the fuzzer runs in
int ScratchDir = -1; // the folder the conversions run in
std::string Scratch;

void RemoveScratch()
{
	if (!Scratch.empty() && chdir("/") == 0)
		system(("rm -rf '" + Scratch + "'").c_str());
}

// The captured weapon lines of one input; the capture is emptied for the
// next.
std::string TakeReport()
{
	fflush(stdout);
	struct stat Info;
	std::string Text;
	if (fstat(Capture, &Info) == 0 && Info.st_size > 0) {
		Text.resize((size_t)Info.st_size);
		if (pread(Capture, Text.data(), Text.size(), 0) != (ssize_t)Text.size())
			Text.clear();
	}
	if (ftruncate(Capture, 0) != 0)
		abort();
	rewind(stdout);
	return Text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	const char *Tmp = getenv("TMPDIR");
	std::string Pattern = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/mecforge-fuzz-XXXXXX";
	Home = open(".", O_RDONLY | O_DIRECTORY);
	if (Home < 0 || mkdtemp(Pattern.data()) == nullptr ||
	    (ScratchDir = open(Pattern.c_str(), O_RDONLY | O_DIRECTORY)) < 0) {
		perror("scratch folder");
		abort();
	}
	Scratch = Pattern;
	atexit(RemoveScratch);

	Capture = memfd_create("weapon-lines", 0);
	if (Capture < 0 || dup2(Capture, STDOUT_FILENO) < 0) {
		perror("capture");
		abort();
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
	if (fchdir(ScratchDir) != 0)
		abort();
	int Saved = ConvertDesign(Data, Size);
	std::string Failure = CheckConversion(Data, Size, TakeReport(), Saved);
	if (fchdir(Home) != 0)
		abort();
	if (!Failure.empty()) {
		fprintf(stderr, "conversion invariant broken: %s\n", Failure.c_str());
		abort();
	}
	return 0;
}
