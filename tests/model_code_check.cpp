// Which model codes the Windows build refuses, checked in that build itself:
// under Wine a device name fails to open as a file anyway, so a run would
// not show whether the code was refused first. cmake/windows-test.sh runs
// this under Wine; it prints every wrong answer and ends with status 1 after
// one.
#include <cstdio>
#include <string>

#include "mech/mec_writer.h"

int main()
{
	struct Case {
		std::string Code;
		int Want; // 1: refused
	};
	Case Cases[] = {
	        {"a/b", 1},     {"a\\b", 1},      {"c:d", 1},     {"CON", 1},     {"con", 1},
	        {"Prn", 1},     {"aUx", 1},       {"NUL", 1},     {"CON.mec", 1}, {"nul.a.b", 1},
	        {"NUL ", 1},    {"aux  .x", 1},   {"", 0},        {"B-1", 0},     {"CO", 0},
	        {"CONX", 0},    {"NULL", 0},      {"xCON", 0},    {" CON", 0},    {"C.ON", 0},
	        {".CON", 0},    {"AUX_", 0},      {"COM", 0},     {"LPT", 0},     {"COM0", 0},
	        {"LPT0", 0},    {"COM10", 0},     {"LPT1x", 0},   {"COMA", 0},    {"COM\xB9", 1},
	        {"lpt\xB2", 1}, {"Com\xB3.x", 1}, {"COM\xB4", 0}, {"A<B", 1},     {"A>B", 1},
	        {"A\"", 1},     {"A|B", 1},       {"A?", 1},      {"A*", 1},      {"A\x1F", 1},
	        {"\x7F", 0},
	};
	int Wrong = 0;
	auto Check = [&Wrong](const std::string &Code, int Want) {
		int Got = CheckModelCode(Code.c_str()) != 0;
		if (Got != Want) {
			printf("model code \"%s\": %s, should be %s\n", Code.c_str(),
			       Got ? "refused" : "taken", Want ? "refused" : "taken");
			Wrong = 1;
		}
	};
	for (const Case &C : Cases)
		Check(C.Code, C.Want);
	for (char Digit = '1'; Digit <= '9'; Digit++)
		for (const char *Port : {"COM", "lpt", "Com", "LPT"}) {
			Check(std::string(Port) + Digit, 1);
			Check(std::string(Port) + Digit + ".txt", 1);
		}
	return Wrong;
}
