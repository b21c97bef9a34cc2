// The stream calls that byte_io.h makes where the C library's calls are the
// plain ones (Windows, WebAssembly, whose run has one thread and whose
// calls take no lock).
#pragma once

#define STREAM_EOF feof
#define STREAM_ERROR ferror
#define STREAM_GETC getc
#define STREAM_PUTC putc
