// The in-memory mech record: one global instance filled by the HMP reader
// and written out by the .mec writer, and the structure table by tonnage.
#pragma once

// Item classes held in Crits::Class.
enum CritClass { NULLS, WEAPON, AMMO, EQUIPMENT, ACTUATOR, UNKOWN, WEAPONCONT };

// One stored item of a location; each member is one signed byte.
struct Crits {
	signed char Class;
	signed char Type;
	signed char Size;
	signed char State;
};

// One weapon entry: its type and its location index.
struct WeaponData {
	signed char Type;
	int Loc;
	int Ammo;
	int Damage;
	signed char Status;
};

// Location indices 0 to 7 have a row of items and a structure byte; 4 is
// the right arm, 5 the left arm; 8 to 10 carry only armour and weapons.
struct rMech {
	int TechBase;
	char Name[40];
	char Code[40];
	int Type;
	int Tons;
	int Walk;
	int Run;
	int Sprint;
	int Jump;
	int HeatSinks;
	int EngineType;
	int GyroType;
	int CockPitType;
	int SensorType;
	int MyomerType;
	int StructType;
	int ArmourType;
	int HeatSinkType;
	int NullSigType;
	int BAPType;
	int ECMType;
	int C3Type;
	int AMSType;
	int MASCType;
	int CompType;
	int ARTType;
	int CaseType;
	int CaseLoc;
	int RightHatchetType;
	int LeftHatchetType;
	int LeftArm;
	int RightArm;
	int Armour[12];
	int Struct[12];
	int PrimeWeapon;
	int NumWeap;
	WeaponData Weapon[40];
	int CritSlot[12];
	Crits Crit[8][12];
};

// The one record of the run, all zero at program start.
extern rMech Mech;

// Structure values by tonnage: row r is for 5 * r tons; column 0 holds that
// tonnage, columns 1 to 4 the values for locations 1, 2/3, 4/5 and 6/7.
extern const int str[21][5];
