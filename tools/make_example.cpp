// Writes the bundled example design: make_example examples/Warden.hmp
#include <cstdio>

#include "hmp_design.h"

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_example FILE.hmp\n");
		return 1;
	}
	std::vector<uint8_t> Data = Bytes(ExampleDesign());
	FILE *Out = fopen(argv[1], "wb");
	if (Out == nullptr || fwrite(Data.data(), 1, Data.size(), Out) != Data.size() ||
	    fclose(Out) != 0) {
		fprintf(stderr, "make_example: cannot write %s\n", argv[1]);
		return 1;
	}
	return 0;
}
