# The first bytes of the .COM, at offset 100h. DOS loads the program with
# CS, DS, ES and SS all on its segment and SP at the top, but does not zero
# the .bss. The compiled code is 32-bit code in a 16-bit segment: it calls
# with calll and addresses the stack through all of ESP.
	.code16
	.section .text.start, "ax", @progbits
	.globl _start
_start:
	cld
	movzwl %sp, %esp
	movw $__bss_start, %di
	movw $__bss_end, %cx
	subw %di, %cx
	xorb %al, %al
	rep stosb
	calll DosArgs
	pushl $DosArgv
	pushl %eax
	calll main
	pushl %eax
	calll DosExit
