// mecinfo: the views of a .mec file and of an HMP design, the notes of a
// reading, the groups of designs that share a .mec file, and the run.
#include <cstring>
#include <sys/stat.h>

#include "hmp/hmp_reader.h"
#include "inspect/hmp_items.h"
#include "inspect/inspect.h"
#include "inspect/notes.h"
#include "mech/mec_writer.h"
#include "support.h"

namespace {

class Mecinfo : public InTempDir {};

// Goes through the mecinfo program itself, so a test can check its options, exit status and error
// output. Inspect below calls the same views as functions inside the test process.
RunResult RunMecinfo(const Words &Args)
{
	return RunProgram({MECINFO}, Args);
}

// What InspectFile (or InspectFiles, with several paths) writes, and its
// status.
struct Shown {
	int Status;
	std::string Out;
};

// Json selects the view: 0 for text, 1 for a JSON line per file. Args holds pointers into the
// strings of Paths, so Paths has to stay unchanged until the call has returned.
Shown Inspect(const std::vector<std::string> &Paths, int Json)
{
	FILE *Out = tmpfile();
	std::vector<const char *> Args;
	for (const std::string &P : Paths)
		Args.push_back(P.c_str());
	Shown S;
	// One path and several take different entry points because only the call for several files
	// ends with the groups of designs that share a .mec file. A test that wants to see those
	// groups must therefore pass at least two paths.
	S.Status = Paths.size() == 1 ? InspectFile(Args[0], Out, Json)
	                             : InspectFiles(Args.data(), (int)Args.size(), Out, Json);
	// The stream is fresh and written from its start, so the position after the call is the length
	// of the output. The rewind must come before the fread: C requires a repositioning between
	// writing and reading on the same stream.
	long Size = ftell(Out);
	rewind(Out);
	S.Out.resize((size_t)Size);
	// After a short read the text would be padded with the NULs that resize put there. It is
	// emptied instead, so a comparison with an expected view fails plainly.
	if (Size > 0 && fread(S.Out.data(), 1, S.Out.size(), Out) != S.Out.size())
		S.Out.clear();
	fclose(Out);
	return S;
}

// The text with every run of blanks made one: the columns are for the eye,
// the tests look at the words.
std::string Words1(const std::string &Text)
{
	// The first pass keeps a blank only when it follows a character that is neither a blank nor a
	// line end. This drops the indentation as well as the repeats: "  Name    Warden" becomes
	// "Name Warden".
	std::string Out;
	for (char C : Text)
		if (C != ' ' || (!Out.empty() && Out.back() != ' ' && Out.back() != '\n'))
			Out += C;
	// The second pass removes a blank that stands right before a line end. Looking at one blank is
	// enough because the first pass has already reduced runs to one. Line ends themselves are
	// kept, so empty lines still show in a comparison.
	std::string Clean;
	for (size_t k = 0; k < Out.size(); k++)
		if (!(Out[k] == ' ' && k + 1 < Out.size() && Out[k + 1] == '\n'))
			Clean += Out[k];
	return Clean;
}

// The lines of a text view from its second line up to its notes: the
// record alone.
std::string RecordLines(const std::string &Text)
{
	// The first line names the file, its format and its size, which differ between a design and
	// its .mec file, so it is cut off. If the text had no line end, find would give npos, and
	// adding 1 wraps to 0, which keeps the whole text.
	size_t From = Text.find('\n') + 1;
	// Only a design has a notes part. In the view of a .mec file the marker is missing, and the
	// record then runs to the end of the text.
	size_t To = Text.find("  notes:");
	return Text.substr(From, To == std::string::npos ? std::string::npos : To - From);
}

// The bundled example's record, as both views show it, worked out by hand.
const char *const WardenRecord = "lead byte 0\n"
                                 "TechBase 2\n"
                                 "Name Warden\n"
                                 "Code WDN-5K\n"
                                 "Type 0\n"
                                 "Tons 50\n"
                                 "Walk 5\n"
                                 "Jump 3\n"
                                 "HeatSinks 12\n"
                                 "LeftArm 3\n"
                                 "RightArm 4\n"
                                 "location Armour structure\n"
                                 "0 head 9 3\n"
                                 "1 centre torso 28 16\n"
                                 "2 right torso 20 12\n"
                                 "3 left torso 20 12\n"
                                 "4 right arm 16 8\n"
                                 "5 left arm 16 8\n"
                                 "6 right leg 24 12\n"
                                 "7 left leg 24 12\n"
                                 "8 rear centre torso 8\n"
                                 "9 rear right torso 6\n"
                                 "10 rear left torso 6\n"
                                 "EngineType 0\nGyroType 0\nCockPitType 0\nSensorType 0\n"
                                 "MyomerType 0\nStructType 0\nArmourType 0\nHeatSinkType 0\n"
                                 "NullSigType 0\nBAPType 0\nECMType 0\nC3Type 0\nAMSType 0\n"
                                 "MASCType 0\nCompType 0\nARTType 0\nCaseType 0\nCaseLoc 0\n"
                                 "RightHatchetType 0\nLeftHatchetType 0\n"
                                 "NumWeap 5\n"
                                 "0 Type 1 large laser Loc 4 right arm\n"
                                 "1 Type 2 medium laser Loc 3 left torso\n"
                                 "2 Type 2 medium laser Loc 3 left torso\n"
                                 "3 Type 16 SRM-6 Loc 2 right torso\n"
                                 "4 Type 3 small laser Loc 0 head\n"
                                 "CritSlot 0 head 4\n"
                                 "0 Class 4 actuator Type 10 life support Size 1 State 1\n"
                                 "1 Class 4 actuator Type 12 sensors Size 1 State 1\n"
                                 "2 Class 1 weapon Type 3 small laser Size 1 State 255\n"
                                 "3 Class 4 actuator Type 11 cockpit Size 1 State 1\n"
                                 "CritSlot 1 centre torso 12\n"
                                 "0 Class 4 actuator Type 8 engine Size 1 State 1\n"
                                 "1 Class 4 actuator Type 8 engine Size 1 State 1\n"
                                 "2 Class 4 actuator Type 8 engine Size 1 State 1\n"
                                 "3 Class 4 actuator Type 9 gyro Size 1 State 1\n"
                                 "4 Class 4 actuator Type 9 gyro Size 1 State 1\n"
                                 "5 Class 4 actuator Type 9 gyro Size 1 State 1\n"
                                 "6 Class 4 actuator Type 9 gyro Size 1 State 1\n"
                                 "7 Class 4 actuator Type 8 engine Size 1 State 1\n"
                                 "8 Class 4 actuator Type 8 engine Size 1 State 1\n"
                                 "9 Class 4 actuator Type 8 engine Size 1 State 1\n"
                                 "10 Class 3 equipment Type 0 heat sink Size 1 State 1\n"
                                 "11 Class 3 equipment Type 0 heat sink Size 1 State 1\n"
                                 "CritSlot 2 right torso 3\n"
                                 "0 Class 1 weapon Type 16 SRM-6 Size 2 State 0\n"
                                 "1 Class 2 ammunition Type 11 SRM-6 ammunition Size 1 State 15\n"
                                 "2 Class 3 equipment Type 0 double heat sink Size 3 State 1\n"
                                 "CritSlot 3 left torso 3\n"
                                 "0 Class 1 weapon Type 2 medium laser Size 1 State 0\n"
                                 "1 Class 1 weapon Type 2 medium laser Size 1 State 0\n"
                                 "2 Class 3 equipment Type 0 heat sink Size 1 State 1\n"
                                 "CritSlot 4 right arm 5\n"
                                 "0 Class 4 actuator Type 0 shoulder Size 1 State 1\n"
                                 "1 Class 4 actuator Type 1 upper arm Size 1 State 1\n"
                                 "2 Class 4 actuator Type 2 lower arm Size 1 State 1\n"
                                 "3 Class 4 actuator Type 3 hand Size 1 State 1\n"
                                 "4 Class 1 weapon Type 1 large laser Size 2 State 0\n"
                                 "CritSlot 5 left arm 3\n"
                                 "0 Class 4 actuator Type 0 shoulder Size 1 State 1\n"
                                 "1 Class 4 actuator Type 1 upper arm Size 1 State 1\n"
                                 "2 Class 4 actuator Type 2 lower arm Size 1 State 1\n"
                                 "CritSlot 6 right leg 5\n"
                                 "0 Class 4 actuator Type 4 hip Size 1 State 1\n"
                                 "1 Class 4 actuator Type 5 upper leg Size 1 State 1\n"
                                 "2 Class 4 actuator Type 6 lower leg Size 1 State 1\n"
                                 "3 Class 4 actuator Type 7 foot Size 1 State 1\n"
                                 "4 Class 3 equipment Type 1 jump jet Size 1 State 1\n"
                                 "CritSlot 7 left leg 5\n"
                                 "0 Class 4 actuator Type 4 hip Size 1 State 1\n"
                                 "1 Class 4 actuator Type 5 upper leg Size 1 State 1\n"
                                 "2 Class 4 actuator Type 6 lower leg Size 1 State 1\n"
                                 "3 Class 4 actuator Type 7 foot Size 1 State 1\n"
                                 "4 Class 3 equipment Type 1 jump jet Size 1 State 1\n";

// The example's .mec file, written by mecforge in-process.
void ConvertExample()
{
	// The design is copied into the current folder and converted by its name without the
	// extension. The result is named after the model code and not after the design file:
	// WDN-5K.mec.
	WriteFile("Warden.hmp", ReadFile(EXAMPLES_DIR "/Warden.hmp"));
	// A failed ASSERT leaves only this helper, and the calling test goes on. It would then fail at
	// its own checks, because WDN-5K.mec is missing.
	ASSERT_EQ(RunMecforge({"Warden"}).Status, 0);
}

} // namespace

// The 256 bytes follow from the layout: 74 for an empty record, 6 for the name, 6 for the code, 2
// for each of the 5 weapons and 4 for each of the 40 items (4 + 12 + 3 + 3 + 5 + 3 + 5 + 5), so 74
// + 12 + 10 + 160.
TEST_F(Mecinfo, ShowsTheExamplesMecFileAsText)
{
	ConvertExample();
	Shown S = Inspect({"WDN-5K.mec"}, 0);
	EXPECT_EQ(S.Status, INSPECT_OK);
	EXPECT_EQ(Words1(S.Out), std::string("WDN-5K.mec: .mec file, 256 bytes\n") + WardenRecord);
}

// The expected record is the same constant as for the .mec file above, so the two views cannot
// drift apart unnoticed. The header must give the name that was found, Warden.hmp, although the
// argument was Warden, and the file that a conversion would write.
TEST_F(Mecinfo, ShowsTheExampleDesignAsItsMecFileWithNoNotes)
{
	WriteFile("Warden.hmp", ReadFile(EXAMPLES_DIR "/Warden.hmp"));
	Shown S = Inspect({"Warden"}, 0); // finds Warden.hmp
	EXPECT_EQ(S.Status, INSPECT_OK);
	EXPECT_EQ(Words1(S.Out), std::string("Warden.hmp: HMP design, 636 bytes, as mecforge "
	                                     "writes it to WDN-5K.mec\n") +
	                                 WardenRecord + "notes: none\nleft out: nothing\n");
	EXPECT_FALSE(FileExists("WDN-5K.mec")); // nothing written
}

// The JSON line, assembled from hand-written values.
std::string Loc(int Loc, const char *Name, int Value)
{
	// One entry of the Armour or Structure array. Nothing is escaped here, so Name must not hold a
	// quotation mark, a backslash or a control character. The commas between entries are left to
	// the caller.
	return "{\"Loc\":" + std::to_string(Loc) + ",\"LocName\":\"" + Name +
	       "\",\"Value\":" + std::to_string(Value) + "}";
}

std::string Item(int Class, const char *ClassName, int Type, const char *TypeName, int Size,
                 int State)
{
	// One entry of a location's item list, with its members in the order in which mecinfo writes
	// them. The test compares the whole line byte by byte, so a change of that order has to be
	// made here too.
	return "{\"Class\":" + std::to_string(Class) + ",\"ClassName\":\"" + ClassName +
	       "\",\"Type\":" + std::to_string(Type) + ",\"TypeName\":\"" + TypeName +
	       "\",\"Size\":" + std::to_string(Size) + ",\"State\":" + std::to_string(State) + "}";
}

TEST_F(Mecinfo, ShowsTheExamplesMecFileAsOneJsonLine)
{
	ConvertExample();
	std::string Engine = Item(4, "actuator", 8, "engine", 1, 1);
	std::string Gyro = Item(4, "actuator", 9, "gyro", 1, 1);
	std::string HeatSink = Item(3, "equipment", 0, "heat sink", 1, 1);
	std::string MediumLaser = Item(1, "weapon", 2, "medium laser", 1, 0);
	// Arm is a bare list without brackets because the right arm goes on with a hand and a large
	// laser, while the left arm ends after these three. Leg carries its own brackets, since both
	// legs hold the same five items.
	std::string Arm = Item(4, "actuator", 0, "shoulder", 1, 1) + "," +
	                  Item(4, "actuator", 1, "upper arm", 1, 1) + "," +
	                  Item(4, "actuator", 2, "lower arm", 1, 1);
	std::string Leg = "[" + Item(4, "actuator", 4, "hip", 1, 1) + "," +
	                  Item(4, "actuator", 5, "upper leg", 1, 1) + "," +
	                  Item(4, "actuator", 6, "lower leg", 1, 1) + "," +
	                  Item(4, "actuator", 7, "foot", 1, 1) + "," +
	                  Item(3, "equipment", 1, "jump jet", 1, 1) + "]";
	// The line is compared as raw bytes, so it also fixes the order of the members and the absence
	// of blanks. CritSlot gives the eight counts 4, 12, 3, 3, 5, 3, 5, 5, and Crit has a list of
	// that length for each location in the same order. The notes and their count are present for a
	// .mec file too, empty and 0.
	std::string Want =
	        "{\"file\":\"WDN-5K.mec\",\"format\":\"mec\",\"size\":256,\"record\":{"
	        "\"Lead\":0,\"TechBase\":2,\"Name\":\"Warden\",\"Code\":\"WDN-5K\",\"Type\":0,"
	        "\"Tons\":50,\"Walk\":5,\"Jump\":3,\"HeatSinks\":12,\"LeftArm\":3,\"RightArm\":4,"
	        "\"Armour\":[" +
	        Loc(0, "head", 9) + "," + Loc(1, "centre torso", 28) + "," +
	        Loc(2, "right torso", 20) + "," + Loc(3, "left torso", 20) + "," +
	        Loc(4, "right arm", 16) + "," + Loc(5, "left arm", 16) + "," +
	        Loc(6, "right leg", 24) + "," + Loc(7, "left leg", 24) + "," +
	        Loc(8, "rear centre torso", 8) + "," + Loc(9, "rear right torso", 6) + "," +
	        Loc(10, "rear left torso", 6) + "],\"Structure\":[" + Loc(0, "head", 3) + "," +
	        Loc(1, "centre torso", 16) + "," + Loc(2, "right torso", 12) + "," +
	        Loc(3, "left torso", 12) + "," + Loc(4, "right arm", 8) + "," +
	        Loc(5, "left arm", 8) + "," + Loc(6, "right leg", 12) + "," +
	        Loc(7, "left leg", 12) +
	        "],\"EngineType\":0,\"GyroType\":0,\"CockPitType\":0,\"SensorType\":0,"
	        "\"MyomerType\":0,\"StructType\":0,\"ArmourType\":0,\"HeatSinkType\":0,"
	        "\"NullSigType\":0,\"BAPType\":0,\"ECMType\":0,\"C3Type\":0,\"AMSType\":0,"
	        "\"MASCType\":0,\"CompType\":0,\"ARTType\":0,\"CaseType\":0,\"CaseLoc\":0,"
	        "\"RightHatchetType\":0,\"LeftHatchetType\":0,\"NumWeap\":5,\"Weapon\":["
	        "{\"Type\":1,\"TypeName\":\"large laser\",\"Loc\":4,\"LocName\":\"right arm\"},"
	        "{\"Type\":2,\"TypeName\":\"medium laser\",\"Loc\":3,\"LocName\":\"left torso\"},"
	        "{\"Type\":2,\"TypeName\":\"medium laser\",\"Loc\":3,\"LocName\":\"left torso\"},"
	        "{\"Type\":16,\"TypeName\":\"SRM-6\",\"Loc\":2,\"LocName\":\"right torso\"},"
	        "{\"Type\":3,\"TypeName\":\"small laser\",\"Loc\":0,\"LocName\":\"head\"}],"
	        "\"CritSlot\":[4,12,3,3,5,3,5,5],\"Crit\":[[" +
	        Item(4, "actuator", 10, "life support", 1, 1) + "," +
	        Item(4, "actuator", 12, "sensors", 1, 1) + "," +
	        Item(1, "weapon", 3, "small laser", 1, 255) + "," +
	        Item(4, "actuator", 11, "cockpit", 1, 1) + "],[" + Engine + "," + Engine + "," +
	        Engine + "," + Gyro + "," + Gyro + "," + Gyro + "," + Gyro + "," + Engine + "," +
	        Engine + "," + Engine + "," + HeatSink + "," + HeatSink + "],[" +
	        Item(1, "weapon", 16, "SRM-6", 2, 0) + "," +
	        Item(2, "ammunition", 11, "SRM-6 ammunition", 1, 15) + "," +
	        Item(3, "equipment", 0, "double heat sink", 3, 1) + "],[" + MediumLaser + "," +
	        MediumLaser + "," + HeatSink + "],[" + Arm + "," +
	        Item(4, "actuator", 3, "hand", 1, 1) + "," +
	        Item(1, "weapon", 1, "large laser", 2, 0) + "],[" + Arm + "]," + Leg + "," + Leg +
	        "]},\"notes\":[],\"notes_not_shown\":0}\n";
	Shown S = Inspect({"WDN-5K.mec"}, 1);
	EXPECT_EQ(S.Status, INSPECT_OK);
	EXPECT_EQ(S.Out, Want);
}

// Designs built field by field, each showing the record the same way as the
// .mec file that mecforge writes for it.
TEST_F(Mecinfo, DesignAndItsMecFileShowTheSameRecord)
{
	std::vector<HmpDesign> Designs = {ExampleDesign(), NotesExampleDesign(),
	                                  SampleDesign("B-1")};
	// This design pushes several limits at once, so the reader has to drop or change values on the
	// way to the record. The inspected design must show them as they stand after that, just as the
	// written .mec file does.
	HmpDesign D = SampleDesign("CASE-4");
	// The record's TechBase comes from Level. A value above 3 makes the writer set CaseType to 1
	// and CaseLoc to 255 while it saves. The view of the design has to apply the same rule, or the
	// two records would differ here.
	D.Level = 4; // the case rule
	// Tonnage is a signed byte. A negative value checks that both views read the byte that the
	// .mec file stores with the same sign.
	D.Tonnage = -56;
	// The name is 48 bytes long and the record keeps 39, so the three bytes after the 45 letters
	// are cut off as well.
	D.Name = std::string(45, 'N') + "\xE9\x80\x81";
	// The first record asks for 45 entries and fills the weapon list to its limit of 40. Its last
	// 5 entries are dropped, and the second record finds no room.
	D.Weapons = {{45, 56, 15, 0, 0, "many"}, {1, 60, 2, 0, 0, "none"}};
	// Block numbers count from 1 in file order and are not the locations of the record: block 1 is
	// the left arm (location 5), 2 the left torso (3), 4 the right arm (4) and 8 the centre torso
	// (1). A block starts (number - 1) * 48 bytes into the slot table.
	SetSlots(D, 5, {0x1F0, 0x10037, 0x10037, 0x41, 0x41});
	Designs.push_back(D);

	for (const HmpDesign &Design : Designs) {
		SCOPED_TRACE(Design.Model);
		WriteFile("X.hmp", Bytes(Design));
		// The conversion has to run before the .mec view is asked for. It writes a file named
		// after the design's model code, although the design itself is stored as X.hmp for every
		// round.
		ASSERT_EQ(RunMecforge({"X"}).Status, 0);
		for (int Json = 0; Json < 2; Json++) {
			Shown Hmp = Inspect({"X.hmp"}, Json);
			Shown Mec = Inspect({Design.Model + ".mec"}, Json);
			ASSERT_EQ(Hmp.Status, INSPECT_OK);
			ASSERT_EQ(Mec.Status, INSPECT_OK);
			if (Json) {
				// Cuts the record out of the line. The members before it (file, format, size) and
				// those after it (the notes and the summary) rightly differ between the two files.
				auto Record = [](const std::string &Line) {
					size_t From = Line.find("\"record\":");
					return Line.substr(From, Line.find(",\"notes\":") - From);
				};
				EXPECT_EQ(Record(Hmp.Out), Record(Mec.Out));
			} else {
				EXPECT_EQ(RecordLines(Hmp.Out), RecordLines(Mec.Out));
			}
		}
		remove((Design.Model + ".mec").c_str());
	}
}

// The notes of one reading, in order: kind, offset, location, slot, value.
struct Noted {
	// Kind decides what Value means: a weapon or slot code that was not recognised, the number of
	// entries dropped, the length of a text, or the size of the file for an end-of-file note. Loc
	// and Slot are -1 in notes that are not about a slot.
	int Kind;
	long Offset;
	int Loc, Slot;
	long Value;
	// The comparison lets EXPECT_EQ take whole vectors of notes, so a missing, extra or misplaced
	// note fails the test as well as a wrong one.
	bool operator==(const Noted &) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the notes in words instead of
// as raw bytes.
std::ostream &operator<<(std::ostream &Out, const Noted &N)
{
	return Out << "{" << NoteKindName(N.Kind) << " at " << N.Offset << ", loc " << N.Loc
	           << " slot " << N.Slot << ", value " << N.Value << "}";
}

// The notes of reading Data with a fresh record; the global one is kept.
const NoteList &NoteListOf(const ByteVec &Data)
{
	// The list is static and returned by reference, so the next call overwrites it. A caller that
	// needs two readings at once must copy the first one, as NotesOf does.
	static NoteList List;
	// The reader fills the global Mech, so its contents are put aside here and restored after the
	// reading. The zeroed record in between matters: weapons and items left from an earlier
	// reading would count toward the limits and change the notes.
	rMech Saved = Mech;
	Mech = rMech{};
	FILE *In = OpenBytes(Data);
	ReadDesignNoting(In, &List);
	fclose(In);
	Mech = Saved;
	return List;
}

// Whether the note is one of the model code's: the designs of these tests
// have none, which all of them note; EachNoteKindsSentence tests them.
bool OfTheModelCode(const Note &N)
{
	// An empty model code gives two notes, one about the hidden file .mec and one about MS-DOS.
	// Without this filter they would have to stand in the expected list of every test that leaves
	// the code empty.
	return N.Kind == NOTE_CODE_EMPTY || N.Kind == NOTE_CODE_REFUSED ||
	       N.Kind == NOTE_CODE_PAST_END;
}

// The notes of reading Data, but the model code's.
std::vector<Noted> NotesOf(const ByteVec &Data)
{
	// Copies the notes into a vector of its own, which stays valid after the next reading. The
	// order of the list is kept, since the tests compare it too.
	const NoteList &List = NoteListOf(Data);
	std::vector<Noted> Out;
	for (int k = 0; k < List.Count; k++) {
		const Note &N = List.Notes[k];
		if (!OfTheModelCode(N))
			Out.push_back({N.Kind, N.Offset, N.Loc, N.Slot, N.Value});
	}
	return Out;
}

// Offsets in a design with empty name and code, no battle-force text and no
// weapon records: the battle-force block at 31, TechBase at 57, ArmourType
// at 75, and the slot table at 5 + 14 + 2 + 2 + 8 + 26 + 20 + 54 + 4 = 135,
// each code 4 bytes.
const long Table = 135;

// Every expected offset is counted by hand from the start of the file. The texts that a case adds
// move whatever follows them: a design name of 40 letters keeps its own offset 21, while the slot
// table would then begin 40 bytes later.
TEST(MecinfoNotes, EachNoteOnADesignThatShowsIt)
{
	struct Case {
		const char *What;
		std::function<void(HmpDesign &)> Make;
		std::vector<Noted> Want;
	};
	// The weapon records stand between the count field and the slot table, so the first one begins
	// where the table would without them. A record is 12 bytes and its name, which puts the name
	// of the first one, or a second record after an empty name, at Rec + 12.
	const long Rec = Table; // a first weapon record, before the table
	const Case Cases[] = {
	        {"nothing to note", [](HmpDesign &) {}, {}},
	        {"unknown weapon code",
	         [](HmpDesign &D) {
		         D.Weapons = {{2, 54, 1, 0, 0, "X"}};
	         },
	         {{NOTE_UNKNOWN_WEAPON, Rec, -1, -1, 54}}},
	        {"entries past the 40th",
	         [](HmpDesign &D) {
		         // 38 entries fit and leave room for 2, so 3 of the next 5 are dropped. The note
		         // stands at the record that crossed the limit, the second one, and its value is
		         // 3.
		         D.Weapons = {{38, 56, 1, 0, 0, ""}, {5, 57, 1, 0, 0, ""}};
	         },
	         {{NOTE_PAST_40, Rec + 12, -1, -1, 3}}},
	        {"long design name",
	         [](HmpDesign &D) { D.Name = std::string(40, 'a'); },
	         {{NOTE_LONG_TEXT, 21, -1, -1, 40}}},
	        {"long model code",
	         [](HmpDesign &D) { D.Model = std::string(41, 'a'); },
	         {{NOTE_LONG_TEXT, 23, -1, -1, 41}}},
	        {"long weapon name",
	         [](HmpDesign &D) {
		         D.Weapons = {{1, 56, 1, 0, 0, std::string(50, 'w')}};
	         },
	         {{NOTE_LONG_TEXT, Rec + 12, -1, -1, 50}}},
	        {"unknown slot code",
	         [](HmpDesign &D) {
		         // The second code of block 2 stands at Table + 48 + 4. The note gives the
		         // record's numbering for the same place: location 3, slot 1, as slots count from
		         // 0.
		         SetSlots(D, 2, {1, 0x19});
	         }, // left torso
	         {{NOTE_UNKNOWN_SLOT, Table + 48 + 4, 3, 1, 0x19}}},
	        {"actuator code with a high bit",
	         [](HmpDesign &D) { SetSlots(D, 1, {0x20001}); },
	         {{NOTE_UNKNOWN_SLOT, Table, 5, 0, 0x20001}}},
	        {"item past the twelfth code",
	         [](HmpDesign &D) {
		         SetSlots(D, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F});
	         },
	         // the shift of 3 codes takes the last block past the end of the file
	         {{NOTE_OVERRUN, Table + 40, 5, 10, 0x3F},
	          {NOTE_FILE_END, Table + 96 * 4, 1, 10, Table + 96 * 4}}},
	        {"end of the file in the slot table",
	         [](HmpDesign &D) { D.Slots.resize(95); },
	         {{NOTE_FILE_END, Table + 95 * 4, 1, 11, Table + 95 * 4}}},
	        {"lead text",
	         [](HmpDesign &D) { D.Lead = "V4.00"; },
	         {{NOTE_LEAD_TEXT, 0, -1, -1, 5}}},
	        {"mixed tech base",
	         [](HmpDesign &D) { D.TechBase = 2; },
	         {{NOTE_MIXED_TECH, 57, -1, -1, 2}}},
	        {"second tech base",
	         [](HmpDesign &D) { D.TechBase = 1; },
	         {{NOTE_SECOND_TECH, 57, -1, -1, 1}}},
	        {"patchwork armour",
	         [](HmpDesign &D) { D.ArmourType = 7; },
	         {{NOTE_PATCHWORK, 75, -1, -1, 7}}},
	        {"battle-force length 0x90",
	         [](HmpDesign &D) { D.BF2Length = (int8_t)0x90; },
	         {{NOTE_BF_LENGTH, 31 + 22, -1, -1, -112}}},
	        {"battle-force length 1",
	         [](HmpDesign &D) { D.BF2Length = 1; },
	         {{NOTE_BF_LENGTH, 31 + 22, -1, -1, 1}}},
	        {"ammunition shots",
	         [](HmpDesign &D) {
		         // The note repeats the code 0x1F0 as its value. It is raised because the third
		         // byte of the code, the shot count in real files, is 0 and so differs from the
		         // State that the reader's table gives.
		         SetSlots(D, 8, {0, 0x1F0});
	         }, // centre torso
	         {{NOTE_AMMO_SHOTS, Table + 7 * 48 + 4, 1, 1, 0x1F0}}},
	};
	for (const Case &C : Cases) {
		HmpDesign D;
		// With the length 2 the reader skips no battle-force bytes and notes nothing. It is set
		// before Make runs, so that the two cases about this length can replace it.
		D.BF2Length = 2;
		C.Make(D);
		EXPECT_EQ(NotesOf(Bytes(D)), C.Want) << C.What;
	}
}

// The sentence of the first note of reading Data, but the model code's.
std::string FirstSentence(const ByteVec &Data)
{
	// The list is only borrowed here. The sentence is written out before anything else is read,
	// since another reading would replace the note.
	const NoteList &List = NoteListOf(Data);
	int First = 0;
	while (First < List.Count && OfTheModelCode(List.Notes[First]))
		First++;
	// The text in brackets stands for an empty result, so a case that expects a sentence fails
	// with a readable message instead of reading past the last note.
	if (First == List.Count)
		return "(no note)";
	FILE *Out = tmpfile();
	PutNoteMessage(Out, List.Notes[First], 0);
	// The file position gives the length of the sentence. The later resize takes the count that
	// fread returned, so no padding NULs are left after a short read.
	std::string Text(ftell(Out), '\0');
	rewind(Out);
	Text.resize(fread(Text.data(), 1, Text.size(), Out));
	fclose(Out);
	return Text;
}

TEST(MecinfoNotes, NotesNameTheFieldThatTheyAreAbout)
{
	struct Case {
		std::function<void(HmpDesign &)> Make;
		// 0 can stand for "not cut" because no case here needs an empty file.
		size_t Cut; // bytes kept, or 0 for the whole file
		const char *Want;
	};
	// The common end of every end-of-file sentence. The expected texts stop just before it, inside
	// the bracket of "(from byte ...", which is why this text begins with the closing bracket.
	const char *const Rest = "): from there on every field reads as past the end";
	// The cuts are chosen to fall inside a field. For the last one, 135 + 95 * 4 + 1 = 516 bytes
	// keep one byte of the slot code that begins at 515. Code 95 is 7 * 12 + 11, so it is slot 11
	// of the eighth block, the centre torso, which the record calls location 1.
	const Case Cases[] = {
	        {[](HmpDesign &D) { D.Name = std::string(40, 'a'); }, 0,
	         "the design name is 40 characters long; the record keeps the first 39"},
	        {[](HmpDesign &D) { D.Model = std::string(41, 'a'); }, 0,
	         "the model code is 41 characters long; the record keeps the first 39"},
	        {[](HmpDesign &D) {
		         D.Weapons = {{1, 56, 1, 0, 0, std::string(50, 'w')}};
	         },
	         0,
	         "the name of weapon record 0 is 50 characters long; the report keeps the first "
	         "39"},
	        {[](HmpDesign &D) { D.Name = "Warden"; }, 23,
	         "the file ends at byte 23, inside Name (from byte 21"},
	        {[](HmpDesign &) {}, 80,
	         "the file ends at byte 80, inside armour group 1 (from byte 77"},
	        {[](HmpDesign &D) {
		         D.Weapons = {{1, 56, 1, 0, 0, "X"}};
	         },
	         Table + 3, "the file ends at byte 138, inside weapon record 0 (from byte 135"},
	        {[](HmpDesign &) {}, Table + 95 * 4 + 1,
	         "the file ends at byte 516, inside slot code of location 1 (centre torso) slot 11 "
	         "(from byte 515"},
	};
	for (const Case &C : Cases) {
		HmpDesign D;
		D.BF2Length = 2;
		C.Make(D);
		ByteVec Data = Bytes(D);
		bool Cut = C.Cut > 0;
		// The design is built whole and cut afterwards, so the length fields still promise the
		// bytes that are gone.
		if (Cut)
			Data.resize(C.Cut);
		EXPECT_EQ(FirstSentence(Data), std::string(C.Want) + (Cut ? Rest : "")) << C.Want;
	}
}

// The end-of-file note must be the last one at each length tried. Its Value is the length itself,
// and its Offset is where the unfinished field begins. That can be at most the length, and equals
// it when the cut falls exactly between two fields.
TEST(MecinfoNotes, AFileCutShortIsNotedOnceWhereItEnds)
{
	ByteVec Data = Bytes(ExampleDesign());
	for (size_t Size = 0; Size < Data.size() - 4; Size++) {
		std::vector<Noted> Notes = NotesOf(ByteVec(Data.begin(), Data.begin() + Size));
		ASSERT_FALSE(Notes.empty()) << Size;
		EXPECT_EQ(Notes.back().Kind, NOTE_FILE_END) << Size;
		EXPECT_EQ(Notes.back().Value, (long)Size);
		EXPECT_LE(Notes.back().Offset, (long)Size);
	}
}

// The offset of every slot code that the reading of Data reads (not the
// continuation codes).
std::vector<long> SlotCodeOffsets(const ByteVec &Data)
{
	// The callbacks get one untyped pointer, so the stream and the list of offsets travel together
	// in this struct.
	struct Seen {
		FILE *In;
		std::vector<long> Offsets;
	} S;
	// A listener made only to watch where the reader stands. Its callbacks are lambdas without
	// captures, because only those convert to plain function pointers; what they need comes
	// through Ctx.
	ReadNotes Listener = {};
	// The reader announces a field before it reads it. The position of the stream at that moment
	// is therefore the offset of the field's first byte, which the caller relies on when it
	// decodes the code at this place.
	Listener.Field = [](void *Ctx, ReadField Field, int, int) {
		Seen &Into = *(Seen *)Ctx;
		if (Field == FIELD_SLOT_CODE)
			Into.Offsets.push_back(ftell(Into.In));
	};
	Listener.Value = [](void *, ReadField, int, const char *) {};
	Listener.Weapon = [](void *, const WeaponRecord *) {};
	Listener.SlotCode = [](void *, int, int, int32_t, Crits) {};
	Listener.Ctx = &S;
	// This reading fills the global record as well, so it gets the same save, reset and restore as
	// in NoteListOf.
	rMech Saved = Mech;
	Mech = rMech{};
	S.In = OpenBytes(Data);
	// Room for the 39 characters that the reader keeps of a text and the NUL after them.
	char String[40];
	// The two calls share the stream and must run in this order: the first leaves it at the start
	// of the slot table, where the second begins.
	ReadHMPDesign(S.In, String, &Listener);
	ReadHMPCrits(S.In, &Listener);
	fclose(S.In);
	Mech = Saved;
	return S.Offsets;
}

// The real designs: every weapon record that mecforge reports with the type
// 65535 has its note, every slot code noted as not recognised stands at its
// offset in the file, and every such code that the file holds is noted.
TEST_F(Mecinfo, RealDesignsListTheirUnknownCodes)
{
	std::vector<std::string> Designs;
	for (const std::string &Name : ListDir(CORPUS_DIR))
		if (Name.size() > 4 && Name.substr(Name.size() - 4) == ".hmp")
			Designs.push_back(Name);
	// The real designs may be absent. The test is then reported as skipped, so a run without them
	// does not look like a pass.
	if (Designs.empty())
		GTEST_SKIP() << "no designs in " CORPUS_DIR;
	for (const std::string &Name : Designs) {
		SCOPED_TRACE(Name);
		ByteVec Data = ReadFile(std::string(CORPUS_DIR) + "/" + Name);
		// mecforge gets the path without the extension, so the last 4 characters are taken off.
		// The filter above kept only names longer than that.
		RunResult R = RunMecforge(
		        {std::string(CORPUS_DIR) + "/" + Name.substr(0, Name.size() - 4)});
		std::vector<int> Unknown; // records of the type 65535 in mecforge's report
		// Walks through the report from one "Weapon #" to the next. The At++ steps off the match
		// just handled; without it find would return the same place for ever.
		for (size_t At = 0; (At = R.Stdout.find("Weapon #", At)) != std::string::npos;
		     At++) {
			int Record;
			unsigned Loc, Type;
			// A report line such as "Weapon #0 : 1 65535 3 Ammo:0 0 Odd" gives the record 0, the
			// location 1 and the type 65535, which the report prints for a code without a .mec
			// type.
			ASSERT_EQ(sscanf(R.Stdout.c_str() + At, "Weapon #%d : %u %u", &Record, &Loc,
			                 &Type),
			          3);
			if (Type == 65535)
				Unknown.push_back(Record);
		}
		std::vector<int> Noted;
		const NoteList &List = NoteListOf(Data);
		for (int k = 0; k < List.Count; k++) {
			const Note &N = List.Notes[k];
			if (N.Kind == NOTE_UNKNOWN_WEAPON)
				Noted.push_back(N.Record);
			if (N.Kind == NOTE_UNKNOWN_SLOT) {
				// The codes are stored with the low byte first, so the loop goes from byte 3 down
				// to byte 0: 42 00 00 00 gives 0x42. The use of at() turns a noted offset outside
				// the file into an exception instead of a stray read.
				uint32_t Code = 0;
				for (int b = 3; b >= 0; b--)
					Code = Code << 8 | Data.at((size_t)N.Offset + (size_t)b);
				EXPECT_EQ(Code, (uint32_t)N.Value) << "at byte " << N.Offset;
				EXPECT_EQ(GetWeaponType((int32_t)Code).Class, NULLS);
			}
		}
		// Both lists are in file order, so this comparison finds missing records, extra ones and a
		// changed order.
		EXPECT_EQ(Noted, Unknown);
		// Notes beyond the limit of the list are merely counted. A count other than 0 would mean
		// that the comparisons here were made with an incomplete list.
		EXPECT_EQ(List.NotKept, 0);

		// Every slot code that the reading reads (its offsets told by a
		// listener of its own), decoded here from the bytes: those that are
		// not empty and not recognised are exactly the noted ones.
		std::vector<long> Read = SlotCodeOffsets(Data), Want, Got;
		for (long At : Read) {
			// Offsets in the slot table rise, so the first code that is not whole in the file ends
			// the search. The reader makes end-of-file values of the rest, and those are covered
			// by one end-of-file note and not by notes on codes.
			if (At + 4 > (long)Data.size())
				break;
			uint32_t Code = 0;
			for (int b = 3; b >= 0; b--)
				Code = Code << 8 | Data[(size_t)At + (size_t)b];
			// The code 0 is an empty slot, which is normal and gets no note, so it has to be left
			// out before the lookup.
			if (Code != 0 && GetWeaponType((int32_t)Code).Class == NULLS)
				Want.push_back(At);
		}
		for (int k = 0; k < List.Count; k++)
			if (List.Notes[k].Kind == NOTE_UNKNOWN_SLOT)
				Got.push_back(List.Notes[k].Offset);
		EXPECT_EQ(Got, Want);
	}
}

TEST(MecinfoNotes, TheArcherWithBuzzsawHasItsUnknownCodesAtTheirOffsets)
{
	ByteVec Data = ReadFile(CORPUS_DIR "/shack_Archer_ARC-2RT2.hmp");
	// An empty result is taken as "the file is not there", and the test is skipped.
	if (Data.empty())
		GTEST_SKIP() << "no corpus";
	std::vector<Noted> Notes = NotesOf(Data);
	// Worked out from the file: weapon record 5 begins at byte 305 with the
	// count 1 and the code 0x42 (66), and byte 624 holds 42 00 00 00, the
	// fourth code of the head's block.
	EXPECT_NE(
	        std::find(Notes.begin(), Notes.end(), Noted{NOTE_UNKNOWN_WEAPON, 305, -1, -1, 66}),
	        Notes.end());
	// Slots count from 0, so the fourth code is slot 3, and the head's block begins 3 * 4 bytes
	// earlier, at 612. The weapon record and the slot hold the same number, written as 66 above
	// and as 0x42 here.
	EXPECT_NE(std::find(Notes.begin(), Notes.end(), Noted{NOTE_UNKNOWN_SLOT, 624, 0, 3, 0x42}),
	          Notes.end());
}

TEST_F(Mecinfo, BadMecFilesAreRefusedWithWhereAndWhat)
{
	// The smallest valid file, from which the damaged ones are made. Its places: version text from
	// 2, the NULs of the empty name and code at 13 and 14, section ends at 41 and 62, NumWeap at
	// 63, the end of the weapon list at 64, the eight item counts from 65, and the last 0x7F at
	// 73.
	ByteVec Good = FromHex("00 00 5A 45 4C 30 2E 31 61 00 31 39 41 00 00" // no name, no code
	                       "00 32 04 00 0A 02 02"
	                       "00 00 00 00 00 00 00 00 00 00 00"
	                       "03 10 0C 0C 08 08 0C 0C 7F"
	                       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 7F"
	                       "00 7F 00 00 00 00 00 00 00 00 7F");
	ASSERT_EQ(Good.size(), 74u);
	// Works on a copy, so the cases do not add up: each of them has one changed byte in an
	// otherwise valid file.
	auto With = [&](size_t At, uint8_t Byte) {
		ByteVec B = Good;
		B[At] = Byte;
		return B;
	};
	ByteVec Trailing = Good;
	Trailing.push_back(0);
	ByteVec NoNul = Good;
	// 40 letters go in before the NUL of the empty name. A name may have 39 characters, at bytes
	// 13 to 51, so byte 52 must be its NUL and holds a letter instead.
	NoNul.insert(NoNul.begin() + 13, 40, 'a');
	const struct {
		ByteVec Data;
		const char *Message;
	} Cases[] = {
	        {{}, "X.mec: byte 0 should hold the lead byte but the file ends there"},
	        {With(41, 0x12),
	         "X.mec: byte 41 should close the first section (0x7F) but is 0x12"},
	        {With(62, 0), "X.mec: byte 62 should close the second section (0x7F) but is 0x00"},
	        {With(63, 41), "X.mec: byte 63 should be NumWeap, a weapon count of 0 to 40 but is "
	                       "0x29"},
	        {With(63, 2), "X.mec: byte 68 should close the weapon list (0x7F) but is 0x00"},
	        {With(65, 13),
	         "X.mec: byte 65 should be CritSlot of location 0, an item count of 0 "
	         "to 12 but is 0x0D"},
	        {With(65, 3),
	         "X.mec: byte 74 should hold the Class of item 2 of location 0 but the "
	         "file ends there"},
	        {With(5, 'A'), "X.mec: byte 5 should be 0x30 of the version text but is 0x41"},
	        {Trailing, "X.mec: byte 74 should be the end of the file but is 0x00"},
	        {NoNul, "X.mec: byte 52 should end Name (0x00) but is 0x61"},
	};
	// A changed count is often reported further on, where the layout stops fitting. NumWeap 2
	// takes bytes 64 to 67 as two weapon pairs and fails at 68. An item count of 3 at byte 65
	// takes 66 to 73 as two items and finds the end of the file at 74.
	for (const auto &C : Cases) {
		WriteFile("X.mec", C.Data);
		RunResult R = RunMecinfo({"X.mec"});
		EXPECT_EQ(R.Status, 2) << C.Message;
		EXPECT_EQ(R.Stderr, std::string("mecinfo: ") + C.Message + "\n");
		// The whole file is checked before anything is shown, so a refused file leaves no half
		// view on standard output.
		EXPECT_EQ(R.Stdout, "");
	}
}

// Every prefix of the example's .mec, in-process and under the sanitizers:
// refused, naming the offset where it ends.
TEST_F(Mecinfo, EveryCutOfTheExamplesMecFileIsRefused)
{
	ConvertExample();
	ByteVec Mec = ReadFile("WDN-5K.mec");
	for (size_t Size = 0; Size < Mec.size(); Size++) {
		WriteFile("Cut.mec", ByteVec(Mec.begin(), Mec.begin() + Size));
		// Inspect runs in this process, so its message has to be caught here. The capture must be
		// closed in every round before the next one opens.
		testing::internal::CaptureStderr();
		Shown S = Inspect({"Cut.mec"}, 0);
		std::string Err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(S.Status, INSPECT_FAILED);
		EXPECT_EQ(S.Out, "");
		// rfind with the position 0 looks at the start of the text only, so a result of 0 means
		// that the message begins with this prefix. What was expected at the byte differs from cut
		// to cut and is not compared.
		EXPECT_EQ(
		        Err.rfind("mecinfo: Cut.mec: byte " + std::to_string(Size) + " should ", 0),
		        0u)
		        << Err;
	}
}

TEST_F(Mecinfo, RunStatusesAndMessages)
{
	WriteFile("Warden.hmp", ReadFile(EXAMPLES_DIR "/Warden.hmp"));
	mkdir("Folder", 0755);
	mkdir("Warden", 0755); // "Warden" still finds Warden.hmp
	// The status is 1 for a wrong command line and 2 when a file could not be shown. One bad file
	// does not stop the others: "Nothing" followed by "Warden" ends with 2 and still prints the
	// second view. After "--" a name that begins with a dash is taken as a file.
	const struct {
		Words Args;
		int Status;
		std::string Stderr; // in full, or its start for the usage texts
		bool HasStdout;
	} Cases[] = {
	        {{}, 1, "usage: mecinfo [--json] FILE...\n", false},
	        {{"--bogus", "Warden"}, 1, "mecinfo: unknown option --bogus\nusage:", false},
	        {{"--json"}, 1, "usage:", false},
	        {{"--help"}, 0, "", true},
	        {{"--version"}, 0, "", true},
	        {{"Warden"}, 0, "", true},
	        {{"--json", "Warden", "Warden.hmp"}, 0, "", true},
	        {{"Nothing"}, 2, "mecinfo: Nothing: No such file or directory\n", false},
	        {{"Folder"}, 2, "mecinfo: Folder: is a folder, not a file\n", false},
	        {{"Nothing", "Warden"}, 2, "mecinfo: Nothing: No such file or directory\n", true},
	        {{"--", "-x"}, 2, "mecinfo: -x: No such file or directory\n", false},
	        // names in messages escaped: no terminal control gets through
	        {{"\x1B]52;c;eA==\a"},
	         2,
	         "mecinfo: \\x1B]52;c;eA==\\x07: No such file or directory\n",
	         false},
	        {{"--\x1B[2J"}, 1, "mecinfo: unknown option --\\x1B[2J\nusage:", false},
	        {{"a\xC2\x9B.hmp"},
	         2,
	         "mecinfo: a\\xC2\\x9B.hmp: No such file or directory\n",
	         false},
	};
	for (const auto &C : Cases) {
		RunResult R = RunMecinfo(C.Args);
		std::string What = C.Args.empty() ? "(none)" : C.Args[0];
		EXPECT_EQ(R.Status, C.Status) << What;
		EXPECT_EQ(R.Stderr.substr(0, C.Stderr.size()), C.Stderr) << What;
		// The prefix check above holds for any output when the expected text is empty, so silence
		// has to be checked separately.
		if (C.Stderr.empty()) {
			EXPECT_EQ(R.Stderr, "") << What;
		}
		EXPECT_EQ(!R.Stdout.empty(), C.HasStdout) << What;
	}
	RunResult R = RunMecinfo({"--version"});
	EXPECT_EQ(R.Stdout, "mecinfo " MECFORGE_VERSION "\n"); // the project's version
	// "Warden" and "Warden.hmp" find the same file. To the grouping they are two designs with one
	// model code, which is why a collision on all systems is expected below.
	R = RunMecinfo({"--json", "Warden", "Warden.hmp"});
	EXPECT_EQ(std::count(R.Stdout.begin(), R.Stdout.end(), '\n'), 3); // two files, the groups
	EXPECT_NE(R.Stdout.find("{\"collisions\":[{\"system\":\"all\",\"file\":\"WDN-5K.mec\""),
	          std::string::npos);
}

TEST_F(Mecinfo, SeveralDesignsThatWouldReplaceEachOthersMecFile)
{
	// Four pairs, one for each outcome. A-1 is equal in full, B-2 and b-2 differ in case, and the
	// LONGCODE pair shares its first 8 characters when case is ignored. C/3 cannot name a file at
	// all, so it forms no group although it appears twice.
	const char *const Codes[] = {"A-1",        "B-2",        "A-1", "b-2",
	                             "LONGCODE-1", "Longcode-2", "C/3", "C/3"};
	std::vector<std::string> Paths;
	for (size_t k = 0; k < std::size(Codes); k++) {
		Paths.push_back("D" + std::to_string(k) + ".hmp");
		WriteFile(Paths.back(), Bytes(SampleDesign(Codes[k])));
	}
	Shown S = Inspect(Paths, 0);
	EXPECT_EQ(S.Status, INSPECT_OK);
	// Only the part from the heading onward is compared; the views of the eight designs come
	// before it. Each pair is expected once, under the widest set of systems on which it collides,
	// so A-1 is not repeated for Windows or DOS.
	std::string Groups = Words1(S.Out.substr(S.Out.find("designs whose")));
	EXPECT_EQ(Groups, "designs whose .mec files would replace each other (the last one "
	                  "converted wins):\n"
	                  "A-1.mec on every system: the same model code:\n"
	                  "D0.hmp (A-1)\nD2.hmp (A-1)\n"
	                  "B-2.mec on Windows: the same model code in another case:\n"
	                  "D1.hmp (B-2)\nD3.hmp (b-2)\n"
	                  "LONGCODE.MEC on DOS: the same 8.3 name, the code's first 8 "
	                  "characters:\n"
	                  "D4.hmp (LONGCODE-1)\nD5.hmp (Longcode-2)\n");

	// Without a collision the text view leaves the heading out, while the JSON view still writes
	// its last line with an empty list. A program that reads the lines can therefore count on that
	// line when several files were given.
	S = Inspect({"D0.hmp", "D1.hmp"}, 0);
	EXPECT_EQ(S.Out.find("designs whose"), std::string::npos);
	S = Inspect({"D0.hmp", "D1.hmp"}, 1);
	EXPECT_EQ(S.Out.substr(S.Out.rfind("{\"collisions\"")), "{\"collisions\":[]}\n");
}

TEST_F(Mecinfo, InspectingKeepsTheGlobalRecordForAConversion)
{
	WriteFile("Warden.hmp", ReadFile(EXAMPLES_DIR "/Warden.hmp"));
	// The marks differ from the example's values on purpose. If the reading leaked into the global
	// record, Code would be WDN-5K, Walk 5 and the centre torso's item count 12.
	Mech = rMech{};
	strcpy(Mech.Code, "KEEP");
	Mech.Walk = 7;
	Inspect({"Warden.hmp"}, 0);
	EXPECT_STREQ(Mech.Code, "KEEP");
	EXPECT_EQ(Mech.Walk, 7);
	EXPECT_EQ(Mech.CritSlot[1], 0);
}

TEST(MecinfoText, BytesShowAsWindows1252AndControlsEscaped)
{
	HmpDesign D;
	// the euro sign, the five bytes of no character among others, e acute
	D.Name = std::string("\x80\x81\xE9\\\x01\x8D\x8F\x90\x9D\x9F", 10);
	D.Weapons = {{1, 54, 1, 0, 0, "\"q\""}};
	ByteVec Data = Bytes(D);
	// This test has no fixture with a folder of its own, so the design goes to the common
	// temporary folder under a full path and is removed at the end.
	std::string Dir = ::testing::TempDir() + "text.hmp";
	WriteFile(Dir, Data);
	Shown Text = Inspect({Dir}, 0);
	EXPECT_NE(
	        Text.Out.find("Name              \xE2\x82\xAC\\x81\xC3\xA9\\\\\\x01\\x8D\\x8F\\x90"
	                      "\\x9D\xC5\xB8\n"),
	        std::string::npos)
	        << Text.Out;
	Shown Json = Inspect({Dir}, 1);
	EXPECT_NE(Json.Out.find("\"Name\":\"\xE2\x82\xAC\\u0081\xC3\xA9\\\\\\u0001\\u008d\\u008f"
	                        "\\u0090\\u009d\xC5\xB8\""),
	          std::string::npos)
	        << Json.Out;
	EXPECT_NE(Json.Out.find("HMP weapon code 54"), std::string::npos);
	// The weapon's name already has quotation marks, and the sentence puts another pair around it.
	// JSON then escapes all four.
	EXPECT_NE(Json.Out.find(", \\\"\\\"q\\\"\\\""), std::string::npos);
	remove(Dir.c_str());
}

// A few rows of the item table, written out from the list of codes: items of
// both tech bases, the two meanings from 0x33 upward, the rows chosen where
// the list's readers disagree, the torpedo ammunition put in the rule's
// order, and codes that mean nothing on one tech base or on both.
TEST(MecinfoItems, CodesNameTheirItemsOnEachTechBase)
{
	// A null pointer in a row means that the code has no name on that tech base. The same number
	// can name different items on the two, as 0x37 does: a large laser on one and a Clan flamer on
	// the other.
	const struct {
		uint32_t Code;
		const char *InnerSphere, *Clan;
	} Rows[] = {
	        {0x0000, "empty slot", "empty slot"},
	        {0x0014, "endo steel structure", "endo steel structure"},
	        {0x0015, "ferro-fibrous armour", "ferro-fibrous armour"},
	        {0x000A, "double heat sink", "Clan double heat sink"},
	        {0x0023, "stealth armour", "stealth armour"},
	        {0x0024, "Blue Shield (optional rules)", nullptr},
	        {0x0025, "compact heat sinks (two per slot)",
	         "laser heat sink or compact heat sinks"},
	        {0x0029, nullptr, nullptr},
	        {0x0033, "ER large laser", "Clan ER large laser"},
	        {0x0036, "laser anti-missile system", "Clan ER PPC"},
	        {0x0037, "large laser", "Clan flamer"},
	        {0x0042, "anti-missile system", "Clan LB 2-X AC"},
	        {0x0068, "SRM-4", "Clan Sniper artillery"},
	        {0x00CF, "one-shot Thunderbolt", "one-shot SRM-2"},
	        {0x00D5, "Clan one-shot SRM-4", "vehicle flamer"},
	        {0x00DD, "Clan Thumper artillery", "grenade launcher"},
	        {0x00F7, nullptr, nullptr},
	        {0x0136, "Clan one-shot streak LRM-20", "Clan one-shot streak LRM-20"},
	        {0x01AF, "C3 slave unit", "C3 slave unit"},
	        {0x01CE, "AC/2 ammunition", nullptr},
	        {0x01F9, "SRM-6 ammunition", "Clan Thumper artillery ammunition"},
	        {0x0272, "Clan SRT-2 ammunition", "LRT-5 ammunition"},
	        {0x0277, "Clan streak LRM-15 ammunition", "SRT-4 ammunition"},
	        {0x02BF, "mortar/8 ammunition (optional rules)",
	         "mortar/8 ammunition (optional rules)"},
	        {0x02C0, nullptr, nullptr},
	        {0x10037, nullptr, nullptr}, // the caller takes off the high half
	};
	// A std::string must not be made from a null pointer, so a missing name becomes a text that no
	// item has. It also shows readably when a row fails.
	auto Str = [](const char *Name) { return std::string(Name ? Name : "(none)"); };
	for (const auto &R : Rows) {
		EXPECT_EQ(Str(HmpItemName(R.Code, TECH_INNER_SPHERE)), Str(R.InnerSphere))
		        << R.Code;
		EXPECT_EQ(Str(HmpItemName(R.Code, TECH_CLAN)), Str(R.Clan)) << R.Code;
	}
}

namespace {

// A strict reader of one JSON text: the grammar of the standard, strings
// with no raw control byte and only its escapes, UTF-8 well-formed
// throughout, nothing after the value. It collects each member's key and,
// for a string value, the string decoded to UTF-8.
struct StrictJson {
	// Parsing does not start here. Whole() has to be called once, and after that Good, Error and
	// Members describe the line.
	explicit StrictJson(std::string Line) : Text(std::move(Line)) {}
	std::string Text;
	bool Good = false;
	size_t At = 0;
	// The members of all objects on the line stand in one flat list. A member is added when its
	// value is finished, so those of a nested object come before the member that holds it. Values
	// that are not strings are recorded as "(not a string)".
	std::vector<std::pair<std::string, std::string>> Members;
	std::string Error;

	bool Fail(const char *What)
	{
		// Only the first failure is kept. The levels above fail in turn on the way out, and their
		// messages would hide the real place. The result is false in every case, so that a caller
		// can return the call itself.
		if (Error.empty())
			Error = std::string(What) + " at byte " + std::to_string(At);
		return false;
	}
	void Blanks()
	{
		// strchr also finds the NUL that ends its own list, so a NUL in the text would pass as a
		// blank without the last condition.
		while (At < Text.size() && strchr(" \t\r\n", Text[At]) != nullptr && Text[At])
			At++;
	}
	bool Take(char C)
	{
		// Blanks are skipped even when C does not follow; the character itself is consumed only on
		// a match. Callers can therefore try one character after another.
		Blanks();
		if (At < Text.size() && Text[At] == C) {
			At++;
			return true;
		}
		return false;
	}
	static void Utf8(std::string &Out, unsigned Point)
	{
		if (Point < 0x80) {
			Out += (char)Point;
		} else if (Point < 0x800) {
			Out += (char)(0xC0 | Point >> 6);
			Out += (char)(0x80 | (Point & 0x3F));
		} else {
			Out += (char)(0xE0 | Point >> 12);
			Out += (char)(0x80 | (Point >> 6 & 0x3F));
			Out += (char)(0x80 | (Point & 0x3F));
		}
	}
	bool String(std::string &Out)
	{
		if (!Take('"'))
			return Fail("a string expected");
		while (At < Text.size()) {
			// The byte is made unsigned, since a plain char may be negative from 0x80 up and would
			// then pass for a control byte in the next check.
			unsigned char C = (unsigned char)Text[At];
			if (C == '"') {
				At++;
				return true;
			}
			// JSON forbids raw bytes below 0x20 inside a string. 0x7F is allowed and passes
			// through as an ordinary character.
			if (C < 0x20)
				return Fail("a raw control byte in a string");
			if (C == '\\') {
				if (++At >= Text.size())
					break;
				char E = Text[At++];
				const char *Plain = strchr("\"\\/bfnrt", E);
				// strchr finds the NUL at the end of its list as well, so a NUL after the
				// backslash has to be refused by name. The letter u is not in the list and has its
				// own branch further down.
				if (E != 'u' && (Plain == nullptr || E == '\0'))
					return Fail("an escape that JSON has not");
				if (E != 'u') {
					// The two lists run in the same order, so the place of the letter in the first
					// gives the character in the second: n is at index 5, and so is the line end.
					Out += "\"\\/\b\f\n\r\t"[Plain - "\"\\/bfnrt"];
					continue;
				}
				// The length is tested first, because substr would shorten the piece at the end of
				// the text and three good digits would look like four.
				if (At + 4 > Text.size() ||
				    Text.substr(At, 4).find_first_not_of(
				            "0123456789abcdefABCDEF") != std::string::npos)
					return Fail("a \\u escape without four hex digits");
				Utf8(Out, (unsigned)std::stoul(Text.substr(At, 4), nullptr, 16));
				At += 4;
				continue;
			}
			// The first byte gives the length of the character. 0 marks a byte that cannot begin
			// one: 80 to BF are continuation bytes, C0 and C1 could only begin overlong forms, and
			// F5 upward would lie beyond the last code point.
			int Length = C < 0x80                 ? 1
			             : C >= 0xC2 && C <= 0xDF ? 2
			             : C >= 0xE0 && C <= 0xEF ? 3
			             : C >= 0xF0 && C <= 0xF4 ? 4
			                                      : 0;
			if (Length == 0 || At + (size_t)Length > Text.size())
				return Fail("a byte of no UTF-8 character");
			// For a character of one byte this reads that byte again, which keeps the index inside
			// the text.
			unsigned char Second = (unsigned char)Text[At + (Length > 1)];
			// These four first bytes allow only a part of the usual range for the second. ED A0
			// 80, for example, has the right shape but would be the surrogate D800, and E0 or F0
			// with a second byte that is too small would be a longer form than needed.
			if (Length > 1 &&
			    ((C == 0xE0 && Second < 0xA0) || (C == 0xED && Second > 0x9F) ||
			     (C == 0xF0 && Second < 0x90) || (C == 0xF4 && Second > 0x8F)))
				return Fail("an overlong form, a surrogate or a code point out of "
				            "range");
			for (int k = 1; k < Length; k++)
				if (((unsigned char)Text[At + (size_t)k] & 0xC0) != 0x80)
					return Fail("a UTF-8 sequence cut short");
			Out.append(Text, At, (size_t)Length);
			At += (size_t)Length;
		}
		return Fail("a string that does not end");
	}
	// Reads one value of any kind and calls itself for nested ones. On success At stands right
	// after the value, and the blanks that follow are left to the caller.
	bool Value()
	{
		Blanks();
		if (At >= Text.size())
			return Fail("a value expected");
		char C = Text[At];
		if (C == '{') {
			At++;
			if (Take('}'))
				return true;
			// After a comma the loop demands another member, so {"a":1,} fails when it finds the
			// bracket where a key should start.
			do {
				std::string Key, Got;
				if (!String(Key) || !Take(':'))
					return Fail("a member expected");
				Blanks();
				// A string value is read here and not through Value, which would throw the decoded
				// text away.
				bool IsString = At < Text.size() && Text[At] == '"';
				if (IsString ? !String(Got) : !Value())
					return false;
				Members.push_back(
				        {Key, IsString ? Got : std::string("(not a string)")});
			} while (Take(','));
			return Take('}') || Fail("'}' expected");
		}
		if (C == '[') {
			At++;
			if (Take(']'))
				return true;
			do
				if (!Value())
					return false;
			while (Take(','));
			return Take(']') || Fail("']' expected");
		}
		if (C == '"') {
			std::string Ignored;
			return String(Ignored);
		}
		for (const char *Word : {"true", "false", "null"})
			if (Text.compare(At, strlen(Word), Word) == 0) {
				At += strlen(Word);
				return true;
			}
		// Only whole numbers are read. A leading 0 ends the number at once, so in 01 the 1 is left
		// over and the object fails for want of its closing bracket. A minus sign with no digit
		// after it is refused.
		size_t From = At;
		if (At < Text.size() && Text[At] == '-')
			At++;
		if (At < Text.size() && Text[At] == '0')
			At++;
		else if (At < Text.size() && Text[At] >= '1' && Text[At] <= '9')
			while (At < Text.size() && isdigit((unsigned char)Text[At]))
				At++;
		else
			return Fail("a value expected");
		// A fraction or an exponent can be valid JSON, but mecinfo writes whole numbers only, so
		// here it would be a sign of an error. At the end of the text the comparison finds nothing
		// and does not match.
		if (Text.compare(At, 1, ".") == 0 || Text.compare(At, 1, "e") == 0)
			return Fail("a number that mecinfo does not write");
		return At > From;
	}
	bool Whole()
	{
		if (Value()) {
			Blanks();
			// A valid value is not enough: anything but blanks after it makes the line bad. Good
			// stays false if the value itself failed.
			Good = At == Text.size() || Fail("bytes after the value");
		}
		return Good;
	}
	// The decoded value of the first member named Key, or "(none)".
	std::string Member(const std::string &Key) const
	{
		// Keys such as "Type" occur many times on a line, and this gives the first one finished.
		// For repeated keys the tests walk through Members themselves.
		for (const auto &M : Members)
			if (M.first == Key)
				return M.second;
		return "(none)";
	}
};

// Each line of Out, read strictly; a line that is no JSON text fails the
// test.
std::vector<StrictJson> JsonLines(const std::string &Out)
{
	std::vector<StrictJson> Lines;
	size_t From = 0;
	// Each piece is taken without its line end. A last piece with no line end is not parsed; the
	// check after the loop reports it, since From then stops short of the end.
	for (size_t End; (End = Out.find('\n', From)) != std::string::npos; From = End + 1) {
		Lines.emplace_back(Out.substr(From, End - From));
		EXPECT_TRUE(Lines.back().Whole())
		        << Lines.back().Error << " in " << Lines.back().Text;
	}
	EXPECT_EQ(From, Out.size()) << "the output does not end with a line end";
	return Lines;
}

} // namespace

// The tests below trust StrictJson to reject bad output, so it is tried here on lines whose
// verdict is known. One that accepted too much would let faulty lines from mecinfo pass.
TEST(MecinfoJsonReader, RefusesWhatAStrictParserRefuses)
{
	const struct {
		std::string Line;
		bool Good;
	} Cases[] = {
	        {"{\"a\":\"x\\u0001\\\"\\\\\",\"b\":[1,-2,null,true,{}]}", true},
	        {"{\"a\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}", true},
	        {std::string("{\"a\":\"\x01\"}"), false},
	        {"{\"a\":\"\x7F\"}", true}, // DEL is no JSON control
	        {"{\"a\":\"\\x41\"}", false},
	        {"{\"a\":\"\xE9\"}", false},
	        {"{\"a\":\"\xC0\xAF\"}", false},
	        {"{\"a\":\"\xED\xA0\x80\"}", false},
	        {"{\"a\":\"\xC2\"}", false},
	        {"{\"a\":1,}", false},
	        {"{\"a\":01}", false},
	        {"{\"a\":1} x", false},
	};
	for (const auto &C : Cases) {
		StrictJson J(C.Line);
		EXPECT_EQ(J.Whole(), C.Good) << C.Line << ": " << J.Error;
	}
}

// Every control byte, the quotation mark and the backslash in a file name,
// a design name, a model code and a weapon name: each JSON line reads
// strictly and gives the name back, and the text view shows each byte.
TEST_F(Mecinfo, EveryJsonLineIsStrictWhateverTheNamesHold)
{
	// With the bytes 1 to 31 this makes 34 characters. NUL is not among them, because a file name
	// cannot hold it; a design with NULs in its texts follows separately.
	std::string Special = "\"\\\x7F";
	for (int C = 1; C < 0x20; C++)
		Special += (char)C;
	Words Files = {"--json"};
	for (char C : Special) {
		HmpDesign D;
		D.Name = std::string("N") + C + "n";
		// Many of these codes cannot name a file. For an inspection that is merely something to
		// note, so the run still has to end with the status 0.
		D.Model = std::string("M") + C;
		D.Weapons = {{1, 54, 1, 0, 0, std::string("W") + C}};
		Files.push_back(std::string("F") + C + ".hmp");
		WriteFile(Files.back(), Bytes(D));
	}
	HmpDesign Nul; // a NUL in a text ends it in the record
	// The length is given explicitly, as the literal would otherwise end at the NUL and the design
	// would not hold it.
	Nul.Name = std::string("N\0n", 3);
	Nul.Model = std::string("M\0", 2);
	WriteFile("Nul.hmp", Bytes(Nul));
	Files.push_back("Nul.hmp");

	RunResult R = RunMecinfo(Files);
	EXPECT_EQ(R.Status, 0) << R.Stderr;
	std::vector<StrictJson> Lines = JsonLines(R.Stdout);
	// 34 designs, the one with the NULs and the closing line with the groups make 36 lines. The
	// option --json is in Files too but gives no line.
	ASSERT_EQ(Lines.size(), Special.size() + 2); // the designs, Nul, the groups
	for (size_t k = 0; k < Special.size(); k++) {
		std::string C(1, Special[k]);
		SCOPED_TRACE("byte " + std::to_string((unsigned char)Special[k]));
		EXPECT_EQ(Lines[k].Member("file"), "F" + C + ".hmp");
		EXPECT_EQ(Lines[k].Member("Name"), "N" + C + "n");
		EXPECT_EQ(Lines[k].Member("Code"), "M" + C);
		// The messages of all notes are collected first, because notes about the model code may
		// come before the one about the weapon. The search further down then does not depend on
		// their number.
		std::string Messages;
		for (const auto &M : Lines[k].Members)
			if (M.first == "message")
				Messages += M.second + "\n";
		EXPECT_NE(Messages.find(", \"W" + C + "\": the code has no .mec type"),
		          std::string::npos)
		        << Messages;
	}
	EXPECT_EQ(Lines[Special.size()].Member("Name"), "N");
	EXPECT_EQ(Lines[Special.size()].Member("Code"), "M");

	// The text view: the header line names the file with its bytes escaped.
	Files.erase(Files.begin());
	R = RunMecinfo(Files);
	for (char C : Special) {
		char Escaped[8];
		snprintf(Escaped, sizeof Escaped, "\\x%02X", (unsigned char)C);
		// The expected form follows the rules of the text view: the backslash is doubled, the
		// quotation mark stays as it is, and every other byte here becomes \x with two digits,
		// such as \x7F.
		std::string Shown = C == '\\' ? "\\\\" : C == '"' ? "\"" : Escaped;
		// The line end put in front of the output lets the first line match as well. It ties the
		// name to the start of a line, so a mention further inside does not count.
		EXPECT_NE(("\n" + R.Stdout).find("\nF" + Shown + ".hmp: HMP design"),
		          std::string::npos)
		        << Shown;
	}
	for (char C : R.Stdout)
		EXPECT_FALSE((unsigned char)C < 0x20 && C != '\n') << "a raw control byte";
}

// File names that are not UTF-8 throughout: in JSON each byte from 0x80 up
// read as Latin-1, with the exact bytes beside; in the text view the bytes
// of no character, and C1 controls, escaped.
TEST_F(Mecinfo, FileNamesThatAreNotUtf8)
{
	// Hex is empty where the name is valid UTF-8, and the member with the exact bytes must then be
	// missing. Otherwise the whole name is converted byte by byte: in the surrogate's case ED, A0
	// and 80 become C3 AD, C2 A0 and C2 80. The exact bytes are needed beside it because the
	// converted name could also be that of another file.
	const struct {
		std::string Name, Json, Hex, Text;
	} Cases[] = {
	        {"CT-\xA2.hmp", "CT-\xC2\xA2.hmp", "43542da22e686d70", "CT-\\xA2.hmp"},
	        {"\xFF.hmp", "\xC3\xBF.hmp", "ff2e686d70", "\\xFF.hmp"},
	        {"\xED\xA0\x80.hmp", "\xC3\xAD\xC2\xA0\xC2\x80.hmp", "eda0802e686d70",
	         "\\xED\\xA0\\x80.hmp"}, // a surrogate
	        {"\xE2\x82.hmp", "\xC3\xA2\xC2\x82.hmp", "e2822e686d70", "\\xE2\\x82.hmp"},
	        {"\xC3\xA9t\xC3\xA9.hmp", "\xC3\xA9t\xC3\xA9.hmp", "", "\xC3\xA9t\xC3\xA9.hmp"},
	        {"a\xC2\x9B.hmp", "a\xC2\x9B.hmp", "", "a\\xC2\\x9B.hmp"}, // U+009B, a C1 control
	};
	Words Args = {"--json"};
	for (const auto &C : Cases) {
		// All the designs share one model code, so they end up in a single group. This checks that
		// the closing line writes the file names by the same rules as the lines of the designs.
		WriteFile(C.Name, Bytes(SampleDesign("SAME")));
		Args.push_back(C.Name);
	}
	RunResult R = RunMecinfo(Args);
	EXPECT_EQ(R.Status, 0);
	std::vector<StrictJson> Lines = JsonLines(R.Stdout);
	ASSERT_EQ(Lines.size(), std::size(Cases) + 1);
	const StrictJson &Groups = Lines.back();
	std::vector<std::string> GroupFiles, GroupHex;
	for (const auto &M : Groups.Members) {
		// The group has a "file" member of its own, for the .mec file that the designs share. It
		// is left out, so that only the names of the designs remain.
		if (M.first == "file" && M.second != "SAME.mec")
			GroupFiles.push_back(M.second);
		if (M.first == "file_bytes_hex")
			GroupHex.push_back(M.second);
	}
	std::vector<std::string> WantFiles, WantHex;
	for (size_t k = 0; k < std::size(Cases); k++) {
		const auto &C = Cases[k];
		SCOPED_TRACE(C.Text);
		EXPECT_EQ(Lines[k].Member("file"), C.Json);
		EXPECT_EQ(Lines[k].Member("file_bytes_hex"), C.Hex.empty() ? "(none)" : C.Hex);
		WantFiles.push_back(C.Json);
		if (!C.Hex.empty())
			WantHex.push_back(C.Hex);
	}
	EXPECT_EQ(GroupFiles, WantFiles); // the group of the one model code
	EXPECT_EQ(GroupHex, WantHex);

	Args.erase(Args.begin());
	R = RunMecinfo(Args);
	for (const auto &C : Cases)
		EXPECT_NE(R.Stdout.find(C.Text + ": HMP design"), std::string::npos) << C.Text;
}

// A .mec file is told apart by its extension in any case: a damaged one is
// refused at the layout, never shown as a design; other names are designs.
TEST_F(Mecinfo, TheMecExtensionInAnyCaseMakesAMecFile)
{
	// A good design is stored under each name, and its bytes are no valid .mec file. The way it is
	// received shows which format the name selected: a refusal at some byte, or the view of a
	// design.
	ByteVec Design = Bytes(SampleDesign("B-1"));
	const struct {
		const char *Name;
		bool Mec;
	} Cases[] = {
	        {"X.mec", true}, {"X.MEC", true}, {"X.Mec", true},
	        {"X.mEc", true}, {"X.meC", true}, {"X.mecx", false},
	        {"X.me", false}, {"Xmec", false}, {"X.mec.hmp", false},
	};
	for (const auto &C : Cases) {
		WriteFile(C.Name, Design);
		RunResult R = RunMecinfo({C.Name});
		if (C.Mec) {
			EXPECT_EQ(R.Status, 2) << C.Name;
			EXPECT_EQ(R.Stdout, "") << C.Name;
			EXPECT_EQ(R.Stderr.rfind(std::string("mecinfo: ") + C.Name + ": byte ", 0),
			          0u)
			        << R.Stderr;
		} else {
			EXPECT_EQ(R.Status, 0) << C.Name;
			EXPECT_EQ(R.Stdout.rfind(std::string(C.Name) + ": HMP design", 0), 0u)
			        << R.Stdout;
		}
		remove(C.Name);
	}
}

// 200 notes are kept and shown; from the 201st on they are counted.
TEST_F(Mecinfo, NotesPastTheTwoHundredKeptAreCounted)
{
	// The three values stand at the limit, one past it and two past it.
	for (int Records : {200, 201, 202}) {
		SCOPED_TRACE(Records);
		HmpDesign D;
		D.Model = "B-1";
		// A code without a .mec type gives one note for each record and adds no entry to the
		// weapon list. The limit of 40 entries is therefore not reached, and the number of notes
		// equals the number of records.
		D.Weapons.assign((size_t)Records, HmpWeapon{1, 300, 1, 0, 0, ""}); // no .mec type
		WriteFile("X.hmp", Bytes(D));
		Shown Text = Inspect({"X.hmp"}, 0);
		int Past = Records - 200;
		EXPECT_NE(Text.Out.find("  notes: " + std::to_string(Records) + "\n"),
		          std::string::npos);
		EXPECT_NE(Text.Out.find("weapon record 199, HMP weapon code 300"),
		          std::string::npos);
		EXPECT_EQ(Text.Out.find("weapon record 200, "), std::string::npos);
		size_t More = Text.Out.find("    and " + std::to_string(Past) +
		                            " more notes, not shown\n");
		// With exactly 200 records the line must be missing, and not say "and 0 more notes". The
		// condition covers both sides in one check.
		EXPECT_EQ(More != std::string::npos, Past > 0)
		        << Text.Out.substr(Text.Out.size() - 300);
		// The summary counts every record, kept as a note or not.
		EXPECT_NE(
		        Text.Out.find("  left out: " + std::to_string(Records) +
		                      " mortar/1 (optional rules) (weapon records 0, 1, 2, 3, 4, 5 "
		                      "and " +
		                      std::to_string(Records - 6) + " more)\n"),
		        std::string::npos);
		Shown Json = Inspect({"X.hmp"}, 1);
		std::vector<StrictJson> Lines = JsonLines(Json.Out);
		ASSERT_EQ(Lines.size(), 1u);
		int Kinds = 0;
		for (const auto &M : Lines[0].Members)
			Kinds += M.first == "kind";
		// The JSON view shows the same 200 notes, and the rest are found only in notes_not_shown,
		// which is 0 when nothing was dropped.
		EXPECT_EQ(Kinds, 200);
		EXPECT_NE(Json.Out.find(",\"notes_not_shown\":" + std::to_string(Past) + ","),
		          std::string::npos);
	}
}

// The text view of the notes, from "notes:" to the summary line.
std::string NotesView(const HmpDesign &D)
{
	WriteFile("X.hmp", Bytes(D));
	Shown S = Inspect({"X.hmp"}, 0);
	size_t From = S.Out.find("  notes:");
	// If there is no notes part, the whole output is returned, so the failed comparison shows what
	// was written instead.
	return From == std::string::npos ? S.Out : S.Out.substr(From);
}

// Each note kind on a small design that shows it, with the sentence that a
// player reads, written out by hand; and the summary line that follows.
// The designs have the model code B-1: the text lengths at 19 and 21, the
// code at 23, TechBase at 60, ArmourType at 78, the weapon records from 138
// (12 bytes and the name each), the slot table after them (at 138 when
// there are none), 48 bytes a location block.
TEST_F(Mecinfo, EachNoteKindsSentence)
{
	struct Case {
		const char *What;
		std::function<void(HmpDesign &)> Make;
		std::vector<std::string> Lines;
	};
	const Case Cases[] = {
	        {"nothing to note", [](HmpDesign &) {}, {"  notes: none", "  left out: nothing"}},
	        {"a weapon code with no .mec type",
	         [](HmpDesign &D) {
		         D.Weapons = {{2, 54, 1, 0, 0, "X"}};
	         },
	         {"  notes: 1",
	          "    note at byte 138: weapon record 0, HMP weapon code 54 (laser anti-missile "
	          "system), \"X\": the code has no .mec type, so the record's 2 entries are left "
	          "out",
	          "  left out: 2 laser anti-missile system (weapon record 0)"}},
	        {"a weapon code that no table knows",
	         [](HmpDesign &D) {
		         D.Weapons = {{1, 41, 1, 0, 0, "Y"}};
	         },
	         {"  notes: 1",
	          "    note at byte 138: weapon record 0, HMP weapon code 41, \"Y\": the code has "
	          "no .mec type, so the record's 1 entry is left out",
	          "  left out: 1 weapon of unknown HMP code 41 (weapon record 0)"}},
	        {"two records of one code",
	         [](HmpDesign &D) {
		         // The name "A" takes one byte, so the second record begins at 138 + 12 + 1 = 151.
		         // Both records have the same code, and the summary joins them into one item with
		         // the sum of their entries.
		         D.Weapons = {{1, 66, 1, 0, 0, "A"}, {1, 66, 2, 0, 0, "B"}};
	         },
	         {"  notes: 2",
	          "    note at byte 138: weapon record 0, HMP weapon code 66 (anti-missile "
	          "system), \"A\": the code has no .mec type, so the record's 1 entry is left out",
	          "    note at byte 151: weapon record 1, HMP weapon code 66 (anti-missile "
	          "system), \"B\": the code has no .mec type, so the record's 1 entry is left out",
	          "  left out: 2 anti-missile system (weapon records 0 and 1)"}},
	        {"entries past the 40th",
	         [](HmpDesign &D) {
		         D.Weapons = {{38, 56, 1, 0, 0, ""}, {5, 57, 1, 0, 0, ""}};
	         },
	         {"  notes: 1",
	          "    note at byte 150: weapon record 1, \"\": 3 of its 5 entries lie past the "
	          "40th and are left out",
	          "  left out: 3 small laser entries past the 40th (weapon record 1)"}},
	        {"a long design name",
	         [](HmpDesign &D) { D.Name = std::string(40, 'a'); },
	         {"  notes: 1",
	          "    note at byte 21: the design name is 40 characters long; the record keeps "
	          "the first 39",
	          "  left out: nothing"}},
	        {"a long model code",
	         [](HmpDesign &D) { D.Model = std::string(41, 'a'); },
	         {"  notes: 1",
	          "    note at byte 23: the model code is 41 characters long; the record keeps "
	          "the first 39",
	          "  left out: nothing"}},
	        {"a long weapon name",
	         [](HmpDesign &D) {
		         D.Weapons = {{1, 56, 1, 0, 0, std::string(50, 'w')}};
	         },
	         {"  notes: 1",
	          "    note at byte 150: the name of weapon record 0 is 50 characters long; the "
	          "report keeps the first 39",
	          "  left out: nothing"}},
	        {"a slot code that is not recognised",
	         [](HmpDesign &D) {
		         // Block 2 begins 48 bytes after the table, and the code is its second: 138 + 48 +
		         // 4 = 190. The code 1 before it is recognised and gives no note.
		         SetSlots(D, 2, {1, 0x15});
	         }, // left torso
	         {"  notes: 1",
	          "    note at byte 190: location 3 (left torso) slot 1: slot code 0x00000015 "
	          "(ferro-fibrous armour) is not recognised and is left out",
	          "  left out: 1 slot of ferro-fibrous armour"}},
	        {"slot codes grouped, one that no table knows",
	         [](HmpDesign &D) {
		         // 0x14 and 0x10014 differ in the high half alone, which is no part of the item's
		         // number, so the summary counts them as two slots of one item. It lists the items
		         // in the order in which they were first met.
		         SetSlots(D, 1, {0x29, 0x14, 0x10014});
	         }, // left arm
	         {"  notes: 3",
	          "    note at byte 138: location 5 (left arm) slot 0: slot code 0x00000029 is "
	          "not recognised and is left out",
	          "    note at byte 142: location 5 (left arm) slot 1: slot code 0x00000014 "
	          "(endo steel structure) is not recognised and is left out",
	          "    note at byte 146: location 5 (left arm) slot 2: slot code 0x00010014 "
	          "(endo steel structure) is not recognised and is left out",
	          "  left out: 1 slot of unknown code 0x00000029, 2 slots of endo steel "
	          "structure"}},
	        {"an item one code past its location",
	         [](HmpDesign &D) {
		         // The item begins in slot 9 and takes 4 codes, 9 to 12, one more than the last
		         // slot, 11. The trailer's 4 bytes give the last location the code that it now
		         // lacks, so no end-of-file note joins this one.
		         SetSlots(D, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F});
		         D.Trailer.assign(4, 0);
	         },
	         {"  notes: 1",
	          "    note at byte 174: location 5 (left arm) slot 9: the AC/5 of 4 slots (code "
	          "0x0000003F) runs 1 codes past the location's twelfth, so every later location "
	          "is read that much further on",
	          "  left out: nothing"}},
	        {"an item two codes past its location",
	         [](HmpDesign &D) {
		         // From slot 10 the item takes the codes 10 to 13, two past the last slot. Every
		         // later location then begins two codes further on, and the 8 bytes of trailer
		         // keep the last one inside the file.
		         SetSlots(D, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F});
		         D.Trailer.assign(8, 0);
	         },
	         {"  notes: 1",
	          "    note at byte 178: location 5 (left arm) slot 10: the AC/5 of 4 slots (code "
	          "0x0000003F) runs 2 codes past the location's twelfth, so every later location "
	          "is read that much further on",
	          "  left out: nothing"}},
	        {"the end of the file in the slot table",
	         [](HmpDesign &D) { D.Slots.resize(95); },
	         {"  notes: 1",
	          "    note at byte 518: the file ends at byte 518, inside slot code of location 1 "
	          "(centre torso) slot 11 (from byte 518): from there on every field reads as "
	          "past the end",
	          "  left out: nothing"}},
	        {"the lead text",
	         [](HmpDesign &D) { D.Lead = "V4.00"; },
	         {"  notes: 1",
	          "    warning at byte 0: the file begins with \"V4.00\", not \"V5.00\", the "
	          "version text of HMP design files: it may be no HMP design",
	          "  left out: nothing"}},
	        {"mixed tech",
	         [](HmpDesign &D) { D.TechBase = 2; },
	         {"  notes: 1",
	          "    warning at byte 60: the TechBase word is 2 (mixed): in such files 7 more "
	          "16-bit words (14 bytes) follow it before Legs, which this reading does not; "
	          "later fields may be misread",
	          "  left out: nothing"}},
	        {"Clan tech",
	         [](HmpDesign &D) { D.TechBase = 1; },
	         {"  notes: 1",
	          "    warning at byte 60: the TechBase word is 1 (the second tech base): its "
	          "item numbers mean other items, with other slot counts, than the reading's "
	          "tables; items may be misread",
	          "  left out: nothing"}},
	        {"patchwork armour",
	         [](HmpDesign &D) { D.ArmourType = 7; },
	         {"  notes: 1",
	          "    warning at byte 78: ArmourType is 7 (patchwork): in such files 11 more "
	          "16-bit words (22 bytes) follow it, which this reading does not; later fields "
	          "may be misread",
	          "  left out: nothing"}},
	        {"a battle-force length byte",
	         [](HmpDesign &D) { D.BF2Length = (int8_t)0x90; },
	         {"  notes: 1",
	          "    warning at byte 56: the battle-force text length byte is 0x90: the file's "
	          "length field is 16 bits, the reading takes this one byte as signed and skips "
	          "nothing; later fields may be misread",
	          "  left out: nothing"}},
	        {"an ammunition code's shots",
	         [](HmpDesign &D) {
		         SetSlots(D, 8, {0, 0x1F0});
	         }, // centre torso
	         {"  notes: 1",
	          "    warning at byte 478: location 1 (centre torso) slot 1: slot code "
	          "0x000001F0, LRM-5 ammunition, has 0 in its third byte (the shot count in real "
	          "files) where the table gives the State 24",
	          "  left out: nothing"}},
	        {"a Clan design's kept weapon and item",
	         [](HmpDesign &D) {
		         // The laser is both a weapon record and a slot code, and each gets its own
		         // warning at its own offset. The 0 after 0x37 stands in the laser's second slot.
		         // Code 10 is left out as a weapon, as it has no weapon type, but as a slot code
		         // it is a known item and stays.
		         D.TechBase = 1;
		         D.Weapons = {{1, 55, 4, 0, 0, "L"}, {1, 10, 4, 0, 0, ""}};
		         SetSlots(D, 4, {0x37, 0, 10}); // right arm: the laser, a double heat sink
	         },
	         {"  notes: 4",
	          "    warning at byte 60: the TechBase word is 1 (the second tech base): its "
	          "item numbers mean other items, with other slot counts, than the reading's "
	          "tables; items may be misread",
	          "    warning at byte 138: weapon record 0: HMP code 55 is kept as large laser "
	          "(type 1); on a Clan design it means Clan flamer",
	          "    note at byte 151: weapon record 1, HMP weapon code 10 (Clan double heat "
	          "sink), \"\": the code has no .mec type, so the record's 1 entry is left out",
	          "    warning at byte 307: location 4 (right arm) slot 0: slot code 0x00000037 "
	          "is kept as large laser (weapon type 1); on a Clan design it means Clan "
	          "flamer",
	          "  left out: 1 Clan double heat sink (weapon record 1)"}},
	        {"a Clan design's codes named",
	         [](HmpDesign &D) {
		         // The tech base selects the names in the notes: 0x42 is called anti-missile
		         // system on an Inner Sphere design and Clan LB 2-X AC here. Whether a code is
		         // recognised does not depend on it.
		         D.TechBase = 1;
		         SetSlots(D, 1, {0x15, 0x42});
	         },
	         {"  notes: 3",
	          "    warning at byte 60: the TechBase word is 1 (the second tech base): its "
	          "item numbers mean other items, with other slot counts, than the reading's "
	          "tables; items may be misread",
	          "    note at byte 138: location 5 (left arm) slot 0: slot code 0x00000015 "
	          "(ferro-fibrous armour) is not recognised and is left out",
	          "    note at byte 142: location 5 (left arm) slot 1: slot code 0x00000042 (Clan "
	          "LB 2-X AC) is not recognised and is left out",
	          "  left out: 1 slot of ferro-fibrous armour, 1 slot of Clan LB 2-X AC"}},
	        {"a mixed design of Clan chassis",
	         [](HmpDesign &D) {
		         // In a mixed file the word after TechBase, which this reading takes as Legs,
		         // gives the tech of the chassis. With the value 1 the items get their Clan names,
		         // as in the case above.
		         D.TechBase = 2;
		         D.Legs = 1; // the chassis's tech word
		         SetSlots(D, 1, {0x42});
	         },
	         {"  notes: 2",
	          "    warning at byte 60: the TechBase word is 2 (mixed): in such files 7 more "
	          "16-bit words (14 bytes) follow it before Legs, which this reading does not; "
	          "later fields may be misread",
	          "    note at byte 138: location 5 (left arm) slot 0: slot code 0x00000042 (Clan "
	          "LB 2-X AC) is not recognised and is left out",
	          "  left out: 1 slot of Clan LB 2-X AC"}},
	        {"a mixed design whose chassis's tech is no tech",
	         [](HmpDesign &D) {
		         // 5 is no tech base, so the names cannot be decided and the notes give both. A
		         // single name remains where both agree, as for 0x15, and "unknown" takes the
		         // place of a missing one, as for 0x24. The code 0x38 is kept and therefore warns
		         // of its Clan meaning.
		         D.TechBase = 2;
		         D.Legs = 5;
		         SetSlots(D, 1, {0x42, 0x15, 0x24, 0x38});
	         },
	         {"  notes: 5",
	          "    warning at byte 60: the TechBase word is 2 (mixed): in such files 7 more "
	          "16-bit words (14 bytes) follow it before Legs, which this reading does not; "
	          "later fields may be misread",
	          "    note at byte 138: location 5 (left arm) slot 0: slot code 0x00000042 "
	          "(Inner Sphere or Clan: anti-missile system or Clan LB 2-X AC) is not "
	          "recognised and is left out",
	          "    note at byte 142: location 5 (left arm) slot 1: slot code 0x00000015 "
	          "(ferro-fibrous armour) is not recognised and is left out",
	          "    note at byte 146: location 5 (left arm) slot 2: slot code 0x00000024 "
	          "(Inner Sphere or Clan: Blue Shield (optional rules) or unknown) is not "
	          "recognised and is left out",
	          "    warning at byte 150: location 5 (left arm) slot 3: slot code 0x00000038 "
	          "is kept as medium laser (weapon type 2); on a Clan design it means Clan ER "
	          "large pulse laser",
	          "  left out: 1 slot of Inner Sphere or Clan: anti-missile system or Clan LB 2-X "
	          "AC, 1 slot of ferro-fibrous armour, 1 slot of Inner Sphere or Clan: Blue "
	          "Shield (optional rules) or unknown"}},
	        {"a model code that holds a space",
	         [](HmpDesign &D) { D.Model = "A B"; },
	         {"  notes: 1",
	          "    warning at byte 23: the model code holds a space: MECFORGE.COM on MS-DOS "
	          "refuses it",
	          "  left out: nothing"}},
	        {"a model code that names a device",
	         [](HmpDesign &D) { D.Model = "con"; },
	         {"  notes: 2",
	          "    warning at byte 23: the model code names a device: mecforge.exe on "
	          "Windows refuses it",
	          "    warning at byte 23: the model code names a device: MECFORGE.COM on MS-DOS "
	          "refuses it",
	          "  left out: nothing"}},
	        {"a model code that holds a slash",
	         [](HmpDesign &D) { D.Model = "a/b"; },
	         {"  notes: 3",
	          "    warning at byte 23: the model code holds a character that is refused in "
	          "file names: mecforge on Linux refuses it",
	          "    warning at byte 23: the model code holds a character that is refused in "
	          "file names: mecforge.exe on Windows refuses it",
	          "    warning at byte 23: the model code holds a character that is refused in "
	          "file names: MECFORGE.COM on MS-DOS refuses it",
	          "  left out: nothing"}},
	        {"an empty model code",
	         [](HmpDesign &D) { D.Model = ""; },
	         {"  notes: 2",
	          "    warning at byte 23: the model code is empty: the record goes to .mec, a "
	          "hidden file on Linux",
	          "    warning at byte 23: the model code is empty: MECFORGE.COM on MS-DOS "
	          "refuses it",
	          "  left out: nothing"}},
	};
	for (const Case &C : Cases) {
		HmpDesign D;
		// This code is accepted on all three systems, so it adds no notes of its own. It is set
		// before Make, which lets the cases about the model code replace it.
		D.Model = "B-1";
		C.Make(D);
		std::string Want;
		for (const std::string &Line : C.Lines)
			Want += Line + "\n";
		// The comparison runs to the end of the output, so a surplus note or anything after the
		// summary line fails the test too.
		EXPECT_EQ(NotesView(D), Want) << C.What;
	}
}

// A model code read past the end of the file holds 0xFF bytes and names its
// file so; its notes come before the end's, which stays the last.
TEST_F(Mecinfo, AModelCodeReadPastTheEndOfTheFile)
{
	HmpDesign D;
	D.Model = "ABCD";
	ByteVec Data = Bytes(D);
	// The length field still says 4, but only A and B are left. The other two bytes are read as
	// FF, which the text view shows as the character of that byte in Windows-1252, C3 BF in UTF-8.
	Data.resize(25); // the code's first two bytes
	WriteFile("X.hmp", Data);
	Shown S = Inspect({"X.hmp"}, 0);
	EXPECT_NE(S.Out.find("  Code              AB\xC3\xBF\xC3\xBF\n"), std::string::npos);
	EXPECT_EQ(S.Out.substr(S.Out.find("  notes:")),
	          "  notes: 2\n"
	          "    warning at byte 23: the model code is read past the end of the file: 2 "
	          "of its 4 bytes are 0xFF\n"
	          "    note at byte 23: the file ends at byte 25, inside Model (from byte 23): "
	          "from there on every field reads as past the end\n"
	          "  left out: nothing\n");

	// Ended in the lead text: the code's length reads as 255, of which the
	// record keeps 39 bytes, all past the end.
	WriteFile("X.hmp", FromHex("56 35 2E"));
	S = Inspect({"X.hmp"}, 0);
	// The warning gives byte 3 as the place of the code, since the position cannot move past the
	// end of the file. The end note names the field in which the bytes ran out, the lead text at
	// byte 0.
	EXPECT_EQ(S.Out.substr(S.Out.find("  notes:")),
	          "  notes: 2\n"
	          "    warning at byte 3: the model code is read past the end of the file: 39 "
	          "of its 39 bytes are 0xFF\n"
	          "    note at byte 0: the file ends at byte 3, inside lead text (from byte 0): "
	          "from there on every field reads as past the end\n"
	          "  left out: nothing\n");
}

// The JSON view's members beyond the common ones: item and tech on the notes
// of codes left out (null where no table knows the code), system on a
// refused model code, none on the others; left_out on a design alone.
TEST_F(Mecinfo, JsonNotesNameTheirItemsAndSystems)
{
	// The colon is refused on all three systems and gives three notes that differ in their system.
	// TechBase 1 makes the notes on items say Clan. One weapon is left out and one kept, and of
	// the two slot codes one has a name and the other has none.
	HmpDesign D;
	D.Model = "A:B";
	D.TechBase = 1;
	D.Weapons = {{1, 66, 1, 0, 0, "Burow"}, {1, 56, 1, 0, 0, "M"}};
	SetSlots(D, 1, {0x15, 0x29});
	WriteFile("X.hmp", Bytes(D));
	std::vector<StrictJson> Lines = JsonLines(Inspect({"X.hmp"}, 1).Out);
	ASSERT_EQ(Lines.size(), 1u);
	// Picks out the members that only some notes have, in the order of the line. The result shows
	// the order of the notes as well: the model code, the tech base, the weapon records and then
	// the slots.
	std::string Got;
	for (const auto &M : Lines[0].Members)
		if (M.first == "kind" || M.first == "item" || M.first == "tech" ||
		    M.first == "system" || M.first == "left_out")
			Got += M.first + "=" + M.second + "\n";
	EXPECT_EQ(Got, "kind=model-code-refused\nsystem=linux\n"
	               "kind=model-code-refused\nsystem=windows\n"
	               "kind=model-code-refused\nsystem=dos\n"
	               "kind=tech-base-second\n"
	               "kind=unknown-weapon\nitem=Clan LB 2-X AC\ntech=Clan\n"
	               "kind=clan-meaning\n"
	               "kind=unknown-slot-code\nitem=ferro-fibrous armour\ntech=Clan\n"
	               "kind=unknown-slot-code\nitem=(not a string)\ntech=Clan\n"
	               "left_out=left out: 1 slot of ferro-fibrous armour, 1 slot of unknown code "
	               "0x00000029, 1 Clan LB 2-X AC (weapon record 0)\n");
	// StrictJson records any value that is not a string in the same way, so the raw text is
	// searched to make sure that the missing name is written as null.
	EXPECT_NE(Lines[0].Text.find("\"item\":null"), std::string::npos);

	ConvertExample(); // a .mec file has no summary
	Lines = JsonLines(Inspect({"WDN-5K.mec"}, 1).Out);
	EXPECT_EQ(Lines.at(0).Member("left_out"), "(none)");
}
