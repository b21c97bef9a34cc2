// The bundled example designs: the committed files are the generator's
// output, and the first converts to the .mec file worked out by hand from
// its fields.
#include "support.h"

class Example : public InTempDir {};

TEST_F(Example, CommittedFilesAreTheGeneratorsOutput)
{
	EXPECT_TRUE(SameBytes(ReadFile(EXAMPLES_DIR "/Warden.hmp"), Bytes(ExampleDesign())))
	        << "regenerate them with make_example examples";
	EXPECT_TRUE(SameBytes(ReadFile(EXAMPLES_DIR "/Outrider.hmp"), Bytes(NotesExampleDesign())))
	        << "regenerate them with make_example examples";
}

// The .mec file of the bundled example, worked out by hand from its fields.
ByteVec WardenMec()
{
	return FromHex("00 02 5A 45 4C 30 2E 31 61 00 31 39 41" // tech base 2 (Level), version
	               "57 61 72 64 65 6E 00"                   // "Warden"
	               "57 44 4E 2D 35 4B 00"                   // "WDN-5K"
	               "00 32 05 03 0C" // biped, 50 tons, walk 5, jump 3, 12 heat sinks
	               "03 04"          // left arm: no hand; right arm: hand
	               "09 1C 14 14 10 10 18 18 08 06 06" // armour by location 0 to 10
	               "03 10 0C 0C 08 08 0C 0C 7F"       // the 50-ton row
	               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
	               "00 00 00 00 7F"
	               // large laser, two medium lasers, SRM-6, small laser
	               "05 01 04 02 03 02 03 10 02 03 00 7F"
	               // location 0, head: life support, sensors, rear small laser, cockpit
	               "04 04 0A 01 01 04 0C 01 01 01 03 01 FF 04 0B 01 01"
	               // location 1, centre torso: 3 engine, 4 gyro, 3 engine, 2 heat sinks
	               "0C 04 08 01 01 04 08 01 01 04 08 01 01 04 09 01 01 04 09 01 01"
	               "04 09 01 01 04 09 01 01 04 08 01 01 04 08 01 01 04 08 01 01"
	               "03 00 01 01 03 00 01 01"
	               // location 2, right torso: SRM-6, its ammunition (15 shots), a
	               // double heat sink
	               "03 01 10 02 00 02 0B 01 0F 03 00 03 01"
	               // location 3, left torso: two medium lasers, a heat sink
	               "03 01 02 01 00 01 02 01 00 03 00 01 01"
	               // location 4, right arm: four actuators, the large laser
	               "05 04 00 01 01 04 01 01 01 04 02 01 01 04 03 01 01 01 01 02 00"
	               // location 5, left arm: three actuators
	               "03 04 00 01 01 04 01 01 01 04 02 01 01"
	               // location 6, right leg; location 7, left leg: four actuators, a jump jet
	               "05 04 04 01 01 04 05 01 01 04 06 01 01 04 07 01 01 03 01 01 01"
	               "05 04 04 01 01 04 05 01 01 04 06 01 01 04 07 01 01 03 01 01 01"
	               "7F");
}

TEST_F(Example, ConvertsToItsMecFile)
{
	WriteFile("Warden.hmp", ReadFile(EXAMPLES_DIR "/Warden.hmp"));
	RunResult R = RunMecforge({"Warden"});
	EXPECT_EQ(R.Status, 0);
	EXPECT_EQ(R.Stdout, Console("Weapon #0 : 4 1 1 Ammo:0 0 Large Laser\n"
	                            "Weapon #1 : 3 2 2 Ammo:0 0 Medium Laser\n"
	                            "Weapon #2 : 2 16 1 Ammo:15 0 SRM 6\n"
	                            "Weapon #3 : 0 3 1 Ammo:0 0 Small Laser\n"));
	EXPECT_TRUE(SameBytes(ReadFile("WDN-5K.mec"), WardenMec()));
}
