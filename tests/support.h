// Test helpers: hex bytes, designs in streams, captured output, a fresh
// folder per test and runs of the built executable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hmp_design.h"

using ByteVec = std::vector<uint8_t>;

// "00 7f 1A" and the like; white space is ignored.
ByteVec FromHex(const std::string &Hex);
std::string ToHex(const ByteVec &Data);

// A read stream at the first of Data's bytes.
FILE *OpenBytes(const ByteVec &Data);

// What Body prints on standard output.
std::string CaptureStdout(const std::function<void()> &Body);

// Compares byte for byte and reports the first difference with a window.
::testing::AssertionResult SameBytes(const ByteVec &Actual, const ByteVec &Expected);

void WriteFile(const std::string &Name, const ByteVec &Data);
ByteVec ReadFile(const std::string &Name);
bool FileExists(const std::string &Name);

struct RunResult {
	int Status; // exit status, or -1 when the process did not exit
	std::string Stdout;
	std::string Stderr;
	int Signal; // the signal that ended the process, or 0
};

using Words = std::vector<std::string>;

// Runs Program (its words) with Args in the current folder, standard input
// empty and standard output and error each captured in a file. Setup, when
// given, runs in the child before exec.
RunResult RunProgram(const Words &Program, const Words &Args,
                     const std::function<void()> &Setup = nullptr);

// Runs Program with Args on a new pseudo-terminal, which is its controlling
// terminal and its standard input, output and error unless Setup (run in
// the child before exec) puts some of them elsewhere. Stdout holds what
// reached the terminal; with FirstReadOnly, the terminal's other side is
// closed after its first read, so that later writes to it fail.
RunResult RunOnTerminal(const Words &Program, const Words &Args,
                        const std::function<void()> &Setup = nullptr, bool FirstReadOnly = false);

// The mecforge that the run tests drive. Built with WINDOWS_BUILD_RUNS, it
// is the Windows build under Wine, named by the environment variable
// MECFORGE_WINDOWS, one word per line, so that a word may hold spaces;
// built with NODE_BUILD_RUNS, the WebAssembly command under Node, a copy of
// the script that MECFORGE_NODE names (either empty when its variable is
// not set); otherwise a copy of the Linux build that any user may start.
const Words &MecforgeCommand();
RunResult RunMecforge(const Words &Args, const std::function<void()> &Setup = nullptr);

// Text with every line feed preceded by a carriage return.
std::string WithCrLf(const std::string &Text);

// Text as the driven mecforge prints it: under Wine every line feed goes out
// as a carriage return and a line feed.
std::string Console(const std::string &Text);

// Each test starts with Mech zeroed, inside a new empty folder, which is
// removed afterwards unless the test failed.
class InTempDir : public ::testing::Test {
      protected:
	void SetUp() override;
	void TearDown() override;
	std::string Dir;

      private:
	std::string Home;
};

// A fresh folder for tests that run mecforge; skipped when there is no
// mecforge to run (the Windows runs without MECFORGE_WINDOWS, the Node runs
// without MECFORGE_NODE).
class RunsMecforge : public InTempDir {
      protected:
	void SetUp() override;
};

// A 50-ton design of model code Code with one medium laser in the right arm,
// which has a hand, and the .mec file that it converts to, byte for byte.
HmpDesign SampleDesign(const std::string &Code);
ByteVec SampleMec(const std::string &Code);
