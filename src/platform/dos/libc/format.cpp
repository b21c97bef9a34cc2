// printf, fprintf and snprintf with the conversions that mecforge uses: %d
// and %i (an int in decimal) and %s; %% gives a percent sign. Any other
// character after % is printed as it stands, with the %.
#include <cstdio>

namespace {

struct Sink {
	FILE *Stream; // null when formatting into Buf
	char *Buf;
	size_t Room; // characters that still fit into Buf before its NUL
	int Count;   // characters formatted so far
	int Failed;
};

void Put(Sink &Out, char Char)
{
	Out.Count++;
	if (Out.Stream != nullptr) {
		if (putc(Char, Out.Stream) == EOF)
			Out.Failed = 1;
	} else if (Out.Room > 0) {
		*Out.Buf++ = Char;
		Out.Room--;
	}
}

void PutInt(Sink &Out, int Value)
{
	char Digits[12];
	int Len = 0;
	// INT_MIN has no positive int; its magnitude fits an unsigned.
	unsigned Magnitude = Value < 0 ? 0u - (unsigned)Value : (unsigned)Value;

	do {
		Digits[Len++] = (char)('0' + Magnitude % 10);
		Magnitude /= 10;
	} while (Magnitude != 0);
	if (Value < 0)
		Put(Out, '-');
	while (Len > 0)
		Put(Out, Digits[--Len]);
}

void Format(Sink &Out, const char *Format, __builtin_va_list Args)
{
	for (const char *At = Format; *At != '\0'; At++) {
		if (*At != '%' || At[1] == '\0') {
			Put(Out, *At);
			continue;
		}
		switch (*++At) {
		case 'd':
		case 'i': PutInt(Out, __builtin_va_arg(Args, int)); break;
		case 's': {
			const char *Text = __builtin_va_arg(Args, const char *);
			for (Text = Text ? Text : "(null)"; *Text != '\0'; Text++)
				Put(Out, *Text);
			break;
		}
		case '%': Put(Out, '%'); break;
		default: Put(Out, '%'); Put(Out, *At);
		}
	}
}

int ToStream(FILE *Stream, const char *Fmt, __builtin_va_list Args)
{
	Sink Out = {Stream, nullptr, 0, 0, 0};

	Format(Out, Fmt, Args);
	return Out.Failed ? -1 : Out.Count;
}

} // namespace

extern "C" {

int printf(const char *Fmt, ...)
{
	__builtin_va_list Args;
	__builtin_va_start(Args, Fmt);
	int Count = ToStream(stdout, Fmt, Args);
	__builtin_va_end(Args);
	return Count;
}

int fprintf(FILE *Stream, const char *Fmt, ...)
{
	__builtin_va_list Args;
	__builtin_va_start(Args, Fmt);
	int Count = ToStream(Stream, Fmt, Args);
	__builtin_va_end(Args);
	return Count;
}

// Writes at most Size - 1 characters and a NUL; returns the length that the
// whole text has.
int snprintf(char *Buf, size_t Size, const char *Fmt, ...)
{
	Sink Out = {nullptr, Buf, Size > 0 ? Size - 1 : 0, 0, 0};
	__builtin_va_list Args;
	__builtin_va_start(Args, Fmt);
	Format(Out, Fmt, Args);
	__builtin_va_end(Args);
	if (Size > 0)
		*Out.Buf = '\0';
	return Out.Count;
}

} // extern "C"
