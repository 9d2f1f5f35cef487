// DOS handle file services (INT 21h).
//
// The services the shell uses after the game stay in memory while it runs,
// so they are written in 16-bit code by hand: the arguments come as the
// compiler passes them (-mregparm=3: EAX, EDX, ECX), EBX, ESI, EDI and EBP
// are kept, and each returns with a 32-bit RET.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

// The ends every call shares. dos_count: AX (a count or a handle), or -1
// when DOS set the carry flag. dos_status: 0, or -1 on carry.
asm(".pushsection .text.dos_result, \"ax\"\n"
    "dos_count:\n"
    "    sbb     %dx, %dx\n"
    "    or      %dx, %ax\n"
    "    retl\n"
    "dos_status:\n"
    "    sbb     %ax, %ax\n"
    "    retl\n"
    ".popsection");

// AH=3Fh: BX = handle, CX = count, DS:DX = buffer.
[[gnu::naked]] int16_t file_read(int16_t, void*, uint16_t)
{
    asm("push    %ebx\n\t"
        "mov     %ax, %bx\n\t"
        "mov     $0x3F, %ah\n\t"
        "int     $0x21\n\t"
        "pop     %ebx\n\t"
        "jmp     dos_count");
}

// AH=40h: as AH=3Fh. A full disk writes what fits, carry clear.
[[gnu::naked]] int16_t file_write(int16_t, const void*, uint16_t)
{
    asm("push    %ebx\n\t"
        "mov     %ax, %bx\n\t"
        "mov     $0x40, %ah\n\t"
        "int     $0x21\n\t"
        "pop     %ebx\n\t"
        "jmp     dos_count");
}

// AX=4200h: CX:DX = offset from the start.
[[gnu::naked]] int16_t file_rewind(int16_t)
{
    asm("push    %ebx\n\t"
        "mov     %ax, %bx\n\t"
        "mov     $0x4200, %ax\n\t"
        "xor     %cx, %cx\n\t"
        "cwd\n\t"
        "int     $0x21\n\t"
        "pop     %ebx\n\t"
        "jmp     dos_status");
}

// AH=3Eh: BX = handle. DOS may write its buffers out here, and fail.
[[gnu::naked]] int16_t file_close(int16_t)
{
    asm("push    %ebx\n\t"
        "mov     %ax, %bx\n\t"
        "mov     $0x3E, %ah\n\t"
        "int     $0x21\n\t"
        "pop     %ebx\n\t"
        "jmp     dos_status");
}

// AX=4400h: DX bit 7 set for a character device.
[[gnu::naked]] bool handle_is_device(int16_t)
{
    asm("push    %ebx\n\t"
        "mov     %ax, %bx\n\t"
        "mov     $0x4400, %ax\n\t"
        "int     $0x21\n\t"
        "pop     %ebx\n\t"
        "mov     $0, %al\n\t"
        "jc      1f\n\t"
        "test    $0x80, %dl\n\t"
        "setnz   %al\n"
        "1:\n\t"
        "retl");
}

// AX=3D02h opens for reading and writing; only when the file is not there
// (error 2), AH=5Bh creates it (CX = 0, an ordinary file). 5Bh fails if the
// file exists, so nothing is ever truncated. A read-only file is refused
// first (AX=4300h, CX bit 0): DOS refuses to open it for writing, but an
// emulated FAT drive may not. A device such as CON or NUL is no place for a
// record: it is closed again and refused.
[[gnu::naked]] int16_t file_open_rw(const char*)
{
    asm("mov     %ax, %dx\n\t"
        "mov     $0x4300, %ax\n\t"
        "int     $0x21\n\t"
        "jc      0f\n\t"
        "test    $1, %cl\n\t"
        "jnz     2f\n"
        "0:\n\t"
        "mov     $0x3D02, %ax\n\t"
        "int     $0x21\n\t"
        "jnc     1f\n\t"
        "cmp     $2, %ax\n\t"
        "jne     2f\n\t"
        "mov     $0x5B00, %ax\n\t"
        "xor     %cx, %cx\n\t"
        "int     $0x21\n\t"
        "jc      2f\n"
        "1:\n\t"
        "push    %eax\n\t"
        "calll   _Z16handle_is_devices\n\t"
        "test    %al, %al\n\t"
        "pop     %eax\n\t"
        "jz      3f\n\t"
        "calll   _Z10file_closes\n"
        "2:\n\t"
        "or      $-1, %ax\n"
        "3:\n\t"
        "retl");
}

int16_t file_open_ro(const char* path)
{
    bool carry;
    const uint16_t ax = int21(0x3D00, 0, 0, near(path), carry);
    if (carry)
        return -1;
    const auto handle = static_cast<int16_t>(ax);
    if (handle_is_device(handle)) {
        file_close(handle);
        return -1;
    }
    return handle;
}

// Only the restore deletes, before the game.
STARTUP_CODE int16_t file_delete(const char* path)
{
    bool carry;
    int21(0x4100, 0, 0, near(path), carry);
    return carry ? -1 : 0;
}

STARTUP_CODE bool file_canonical(const char* path, char* out)
{
    // AH=60h: DS:SI the name, ES:DI a 128-byte buffer (ES is DS here).
    uint16_t ax = 0x6000;
    bool carry;
    out[0] = '\0';
    asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "S"(near(path)), "D"(near(out)) : "memory");
    // DOS before 3.0 does not know the call and changes nothing.
    return !carry && out[0] != '\0';
}

STARTUP_CODE bool file_exists(const char* path)
{
    // AX=4300h: CX = attributes; bit 4 a directory, bit 3 a volume label.
    uint16_t cx = 0;
    bool carry;
    asm volatile("int $0x21" : "=@ccc"(carry), "+c"(cx) : "a"(0x4300), "d"(near(path)) : "memory");
    return !carry && (cx & 0x18) == 0;
}
