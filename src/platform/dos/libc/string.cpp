// The string and memory functions. The compiler also calls memcpy and
// memset for copies and zeroed arrays of its own.
#include <cstring>

extern "C" {

// Plain byte loops that keep no state between calls. Several build on one another: strcmp runs
// strncmp, strpbrk steps with strcspn, which asks strchr about each character, and memmove leaves
// its upward copy to memcpy.
size_t strlen(const char *S)
{
	size_t Len = 0;

	while (S[Len] != '\0')
		Len++;
	return Len;
}

int strcmp(const char *A, const char *B)
{
	// The largest size_t serves as no limit: a difference or the NUL ends the loop first.
	return strncmp(A, B, (size_t)-1);
}

int strncmp(const char *A, const char *B, size_t N)
{
	for (; N > 0; A++, B++, N--) {
		// Ordered as unsigned bytes, so 0xE9 sorts after 'z' even where char is signed.
		if (*A != *B)
			return (unsigned char)*A < (unsigned char)*B ? -1 : 1;
		if (*A == '\0')
			break;
	}
	return 0;
}

char *strchr(const char *S, int C)
{
	for (;; S++) {
		// Tested before the end check, so searching for 0 finds the terminator itself.
		if (*S == (char)C)
			return const_cast<char *>(S);
		if (*S == '\0')
			return nullptr;
	}
}

size_t strcspn(const char *S, const char *Set)
{
	size_t Len = 0;

	while (S[Len] != '\0' && strchr(Set, S[Len]) == nullptr)
		Len++;
	return Len;
}

char *strpbrk(const char *S, const char *Set)
{
	S += strcspn(S, Set);
	return *S != '\0' ? const_cast<char *>(S) : nullptr;
}

void *memcpy(void *Dest, const void *Src, size_t N)
{
	unsigned char *To = static_cast<unsigned char *>(Dest);
	const unsigned char *From = static_cast<const unsigned char *>(Src);

	while (N-- > 0)
		*To++ = *From++;
	return Dest;
}

void *memmove(void *Dest, const void *Src, size_t N)
{
	unsigned char *To = static_cast<unsigned char *>(Dest);
	const unsigned char *From = static_cast<const unsigned char *>(Src);

	// Relies on memcpy above copying upward: with To below From, each overlapping byte is read
	// before it is overwritten.
	if (To <= From)
		return memcpy(Dest, Src, N);
	// Copies from the top down: moving 3 bytes up by one fills To[2], To[1], then To[0].
	while (N-- > 0)
		To[N] = From[N];
	return Dest;
}

void *memset(void *Dest, int C, size_t N)
{
	unsigned char *To = static_cast<unsigned char *>(Dest);

	while (N-- > 0)
		*To++ = (unsigned char)C;
	return Dest;
}

int memcmp(const void *A, const void *B, size_t N)
{
	const unsigned char *L = static_cast<const unsigned char *>(A);
	const unsigned char *R = static_cast<const unsigned char *>(B);

	for (; N > 0; L++, R++, N--)
		if (*L != *R)
			return *L < *R ? -1 : 1;
	return 0;
}

} // extern "C"
