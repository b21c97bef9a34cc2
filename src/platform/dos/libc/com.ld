/* A .COM program: one segment, loaded at offset 100h, start code first.
   The .bss follows the image and is zeroed by the start code. */
ENTRY(_start)
SECTIONS
{
	. = 0x100;
	.text : { *(.text.start) *(.text .text.*) }
	.rodata : { *(.rodata .rodata.*) }
	.data : { *(.data .data.*) }
	.init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
	__image_end = .;
	.bss (NOLOAD) : {
		__bss_start = .;
		*(.bss .bss.* COMMON)
		. = ALIGN(4);
		__bss_end = .;
	}
	/DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) }
}
/* No code runs before main: constructors of globals would not be called. */
ASSERT(SIZEOF(.init_array) == 0, "global constructors are not run on DOS")
ASSERT(__bss_end <= 0xE000, "the program leaves too little of its segment for the stack")
/* The bound that the project sets itself: the .COM stays within 32 KB. */
ASSERT(__image_end - 0x100 <= 0x8000, "the .COM is larger than 32 KB")
