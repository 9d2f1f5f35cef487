// DOS handle file services (INT 21h) that stay in memory while the game
// runs, by hand in 16-bit code; the convention is runtime/dos/abi.h's. The
// start-up ones are C++ beside it, in file.cpp.
#include "abi.h"

// The ends every call shares. dos_count: AX (a count or a handle), or -1
// when DOS set the carry flag. dos_status: 0, or -1 on carry.
    .section .text.dos_result, "ax"
dos_count:
    sbb     %dx, %dx
    or      %dx, %ax
    retl
dos_status:
    sbb     %ax, %ax
    retl

// int16_t file_read(int16_t handle, void* buf, uint16_t n).
// AH=3Fh: BX = handle, CX = count, DS:DX = buffer.
FUNCTION file_read
    push    %ebx
    mov     %ax, %bx
    mov     $0x3F, %ah
    int     $0x21
    pop     %ebx
    jmp     dos_count

// int16_t file_write(int16_t handle, const void* buf, uint16_t n).
// AH=40h: as AH=3Fh. A full disk writes what fits, carry clear.
FUNCTION file_write
    push    %ebx
    mov     %ax, %bx
    mov     $0x40, %ah
    int     $0x21
    pop     %ebx
    jmp     dos_count

// int16_t file_rewind(int16_t handle).
// AX=4200h: CX:DX = offset from the start.
FUNCTION file_rewind
    push    %ebx
    mov     %ax, %bx
    mov     $0x4200, %ax
    xor     %cx, %cx
    cwd
    int     $0x21
    pop     %ebx
    jmp     dos_status

// int16_t file_close(int16_t handle).
// AH=3Eh: BX = handle. DOS may write its buffers out here, and fail.
FUNCTION file_close
    push    %ebx
    mov     %ax, %bx
    mov     $0x3E, %ah
    int     $0x21
    pop     %ebx
    jmp     dos_status

// bool handle_is_device(int16_t handle).
// AX=4400h: DX bit 7 set for a character device.
FUNCTION handle_is_device
    push    %ebx
    mov     %ax, %bx
    mov     $0x4400, %ax
    int     $0x21
    pop     %ebx
    mov     $0, %al
    jc      1f
    test    $0x80, %dl
    setnz   %al
1:  retl

// int16_t file_open_rw(const char* path).
// AX=3D02h opens for reading and writing; only when the file is not there
// (error 2), AH=5Bh creates it (CX = 0, an ordinary file). 5Bh fails if the
// file exists, so nothing is ever truncated. A read-only file is refused
// first (AX=4300h, CX bit 0): DOS refuses to open it for writing, but an
// emulated FAT drive may not. A device such as CON or NUL is no place for a
// record: it is closed again and refused.
FUNCTION file_open_rw
    mov     %ax, %dx
    mov     $0x4300, %ax
    int     $0x21
    jc      0f
    test    $1, %cl
    jnz     2f
0:  mov     $0x3D02, %ax
    int     $0x21
    jnc     1f
    cmp     $2, %ax
    jne     2f
    mov     $0x5B00, %ax
    xor     %cx, %cx
    int     $0x21
    jc      2f
1:  push    %eax
    calll   handle_is_device
    test    %al, %al
    pop     %eax
    jz      3f
    calll   file_close
2:  or      $-1, %ax
3:  retl
