// How the compiled C++ and the routines written by hand in runtime/dos/*.S
// call each other. The compiler's flags are in cmake/dos.cmake; a test
// (tests/dist/test_startup.py, CallingConvention) fails when they change.
//
// - g++ -m16 emits 16-bit code with 32-bit operands: a call is CALLL, which
//   pushes a 4-byte return address, and every routine returns with RETL.
// - -mregparm=3: the first three arguments come in EAX, EDX and ECX (a byte
//   in AL, a word in AX), any others on the stack; the result goes back in
//   EAX (AL for a bool or a byte, AX for a word).
// - A routine keeps EBX, ESI, EDI and EBP, leaves the direction flag clear,
//   and keeps DS = ES = SS, the PSP's segment, on which our one segment is
//   based (the compiler assumes ES equals DS for its string instructions).
// - The routines here are called by their plain names: their declarations
//   in runtime/rt.h and runtime/platform.h are extern "C".
// - A few helpers are called only from other routines here, with CALLW and
//   RETW; each says what it takes where it is defined.
#pragma once

#ifdef __ASSEMBLER__
// clang-format off

// The compiler's preprocessor defines i386, which the assembler would read
// as a number.
#undef i386

    .code16
    .arch i386

// A routine the C++ calls, in a section of its own, so that the linker
// drops it from a program that does not call it.
.macro FUNCTION name
    .section .text.\name, "ax"
    .globl \name
\name:
.endm

// The same for start-up code, which is given back to DOS before a program
// is run (runtime/dos/link.ld).
.macro STARTUP_FUNCTION name
    .section .startup.text.\name, "ax"
    .globl \name
\name:
.endm

// Where PUSHAL keeps the caller's EAX, from ESP just behind it: a result
// written there comes back in EAX from the POPAL.
    .set PUSHAL_EAX, 28

// Our code needs no executable stack.
    .section .note.GNU-stack, "", @progbits

// clang-format on
#endif
