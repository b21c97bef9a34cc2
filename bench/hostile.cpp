// The cost of a hostile design: a file that ends right after a weapon count
// of 65535, so that all 65535 records, each with a name of 65279 bytes, lie
// past its end. Converting it must cost at most 1.5 times printing its
// 65535 report lines alone, to the same sink (/dev/null): the reader may
// not walk the announced bytes that are not there.
//   bench/hostile.sh builds and runs this; it prints both times and the ratio
//   and exits 1 when the ratio is above 1.5.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "hmp/hmp_reader.h"
#include "hmp_design.h"
#include "mech/mec_writer.h"
#include "mech/mech_record.h"

namespace {

using Clock = std::chrono::steady_clock;

char String[40];

// The whole run's work on the design file: read, slot table, write.
void Convert(const char *File)
{
	Mech = rMech{};
	FILE *HMP = fopen(File, "rb");
	if (HMP == nullptr)
		exit(2);
	ReadHMPDesign(HMP, String);
	ReadHMPCrits(HMP);
	fclose(HMP);
	if (SaveMech() != 0)
		exit(2);
	fflush(stdout);
}

// The same 65535 lines that the conversion prints, and nothing else.
void PrintOnly()
{
	const std::string Name(39, '\xFF'); // a name past the end: 39 bytes of 0xFF
	for (int i = 0; i < 65535; i++)
		printf("Weapon #%d : %d %d %d Ammo:%i %i %s\n", i, 1, 65535, 65279, 65279, 65279,
		       Name.c_str());
	fflush(stdout);
}

double Seconds(void (*Body)(const char *), const char *Arg)
{
	Clock::time_point Start = Clock::now();
	Body(Arg);
	return std::chrono::duration<double>(Clock::now() - Start).count();
}

} // namespace

int main()
{
	char Dir[] = "/tmp/mecforge-hostile-XXXXXX";
	if (mkdtemp(Dir) == nullptr || chdir(Dir) != 0)
		return 2;
	HmpDesign D;
	D.WeaponCount = 65535;
	D.Slots.clear();
	std::vector<uint8_t> Data = Bytes(D);
	FILE *F = fopen("H.hmp", "wb");
	if (F == nullptr || fwrite(Data.data(), 1, Data.size(), F) != Data.size() || fclose(F) != 0)
		return 2;

	FILE *Console = fdopen(dup(STDOUT_FILENO), "w");
	if (Console == nullptr || freopen("/dev/null", "w", stdout) == nullptr)
		return 2;

	// The best of several alternating rounds of each, after one of warm-up.
	const int Rounds = 15;
	std::vector<double> Conv, Print;
	for (int r = 0; r <= Rounds; r++) {
		double C = Seconds(Convert, "H.hmp");
		double P = Seconds([](const char *) { PrintOnly(); }, nullptr);
		if (r > 0) {
			Conv.push_back(C);
			Print.push_back(P);
		}
	}
	double C = *std::min_element(Conv.begin(), Conv.end());
	double P = *std::min_element(Print.begin(), Print.end());
	double Ratio = C / P;

	remove("H.hmp");
	remove(".mec");
	chdir("/");
	rmdir(Dir);

	fprintf(Console, "hostile design (%zu bytes, 65535 records past its end)\n", Data.size());
	fprintf(Console, "  converting:          %8.2f ms\n", C * 1e3);
	fprintf(Console, "  printing the lines:  %8.2f ms\n", P * 1e3);
	fprintf(Console, "  ratio: %.2f (at most 1.50)\n", Ratio);
	fclose(Console);
	return Ratio <= 1.5 ? 0 : 1;
}
