// A scratch file of the fuzzing process, where an input is put for the
// views, which read files by name; removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string &ScratchFile(const char *Name)
{
	static std::string Dir, Path;
	if (Path.empty()) {
		const char *Tmp = getenv("TMPDIR");
		std::string Pattern = std::string(Tmp ? Tmp : "/tmp") + "/mecinfo-fuzz-XXXXXX";
		if (mkdtemp(Pattern.data()) == nullptr)
			abort();
		Dir = Pattern;
		Path = Dir + "/" + Name;
		atexit([] {
			remove(Path.c_str());
			rmdir(Dir.c_str());
		});
	}
	return Path;
}

inline void PutScratch(const std::string &Path, const uint8_t *Data, size_t Size)
{
	FILE *F = fopen(Path.c_str(), "wb");
	if (F == nullptr || (Size > 0 && fwrite(Data, 1, Size, F) != Size) || fclose(F) != 0)
		abort();
}
