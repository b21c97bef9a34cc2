// Writes the bundled example designs into a folder: make_example examples
#include <cstdio>
#include <string>

#include "hmp_design.h"

// Returns 0 or 1, so that main can join the results into an exit status.
static int Write(const std::string &Name, const HmpDesign &D)
{
	std::vector<uint8_t> Data = Bytes(D);
	FILE *Out = fopen(Name.c_str(), "wb");
	if (Out == nullptr || fwrite(Data.data(), 1, Data.size(), Out) != Data.size() ||
	    fclose(Out) != 0) {
		fprintf(stderr, "make_example: cannot write %s\n", Name.c_str());
		return 1;
	}
	return 0;
}

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_example FOLDER\n");
		return 1;
	}
	std::string Dir = argv[1];
	// The single | runs both calls even when one fails, where || would skip the second; either
	// failure makes the status 1.
	return Write(Dir + "/Warden.hmp", ExampleDesign()) |
	       Write(Dir + "/Outrider.hmp", NotesExampleDesign());
}
