// The key codes the runtime and the shell compare, read by both the C++ and
// the assembler (a plain #define each, so that both see one definition).
#pragma once

// Ctrl-C, and Ctrl-Break as key_from_console hands it over.
#define KEY_CTRL_C 0x03
// Ctrl-Z: the end of input on a line read.
#define KEY_CTRL_Z 0x1A
// Esc.
#define KEY_ESC 0x1B
