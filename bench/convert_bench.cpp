// Designs converted per second inside one process: the reading steps on a
// design held in memory, then SaveMech into a scratch folder, with standard
// output sent to /dev/null, fully buffered as in a redirected run.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "hmp/hmp_reader.h"
#include "hmp_design.h"
#include "mech/mec_writer.h"

namespace {

// The bundled example design, as examples/Warden.hmp holds it.
std::vector<uint8_t> ExampleBytes()
{
	return Bytes(ExampleDesign());
}

// A short file whose weapon count, 65535, is its last field: every record
// and the whole slot table lie past its end and read as end-of-file values,
// and each record still prints its line.
std::vector<uint8_t> HugeCountBytes()
{
	HmpDesign D = ExampleDesign();
	D.Weapons.clear();
	D.WeaponCount = 65535;
	D.Slots.clear();
	D.Trailer.clear();
	return Bytes(D);
}

// For the life of one benchmark run: the current folder is a new scratch
// folder and file descriptor 1 is /dev/null; both are put back afterwards.
struct Sandbox {
	char Home[PATH_MAX] = {};
	char Dir[32] = "/tmp/mecforge-bench.XXXXXX";
	int SavedStdout = -1;

	bool Enter()
	{
		if (getcwd(Home, sizeof Home) == nullptr || mkdtemp(Dir) == nullptr ||
		    chdir(Dir) != 0)
			return false;
		fflush(stdout);
		SavedStdout = dup(STDOUT_FILENO);
		int Null = open("/dev/null", O_WRONLY);
		if (SavedStdout < 0 || Null < 0 || dup2(Null, STDOUT_FILENO) < 0)
			return false;
		close(Null);
		return true;
	}

	~Sandbox()
	{
		fflush(stdout);
		if (SavedStdout >= 0) {
			dup2(SavedStdout, STDOUT_FILENO);
			close(SavedStdout);
		}
		std::error_code Ignored;
		if (chdir(Home) == 0)
			std::filesystem::remove_all(Dir, Ignored);
	}
};

void Convert(benchmark::State &State, std::vector<uint8_t> (*Design)())
{
	std::vector<uint8_t> Data = Design();
	char String[40];
	Sandbox Box;

	if (!Box.Enter()) {
		State.SkipWithError("cannot set up the scratch folder and /dev/null");
		return;
	}
	for (auto _ : State) {
		FILE *HMP = fmemopen(Data.data(), Data.size(), "rb");
		if (HMP == nullptr) {
			State.SkipWithError("fmemopen failed");
			break;
		}
		Mech = rMech{};
		ReadHMPDesign(HMP, String);
		ReadHMPCrits(HMP);
		fclose(HMP);
		if (SaveMech() != 0) {
			State.SkipWithError("SaveMech failed");
			break;
		}
	}
	State.SetItemsProcessed(State.iterations());
	State.SetLabel(std::to_string(Data.size()) + " bytes");
}

// Per second of wall time, which is what a player converting a library
// waits for; creating and renaming the file is mostly spent outside the CPU.
BENCHMARK_CAPTURE(Convert, Example, ExampleBytes)->UseRealTime();
BENCHMARK_CAPTURE(Convert, HugeWeaponCount, HugeCountBytes)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
	// As in a run with its output redirected, whatever the terminal.
	setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
