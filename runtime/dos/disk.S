// The removable disks a program's files lie on: noted before it runs
// another program, checked after, as DOS may not notice a disk swapped in
// between. In 16-bit code by hand, as the check runs after the game. Each
// keeps every register but the result's; the convention is
// runtime/dos/abi.h's.
#include "abi.h"

// Per disk noted: its drive (1 for A:, 0 for an unused place), the path
// of a file on it that the game leaves alone (0 for none), then its
// identity: whether DOS gave a serial number (not 0), the number, and a
// hash each of the volume label's entry and of the file's entry (its time,
// date, size and name; 0 where there is none). A disk formatted before DOS
// 4.0 has neither serial number nor label, and FreeDOS answers with what
// the boot sector holds there; a resident program may keep the call from
// DOS. The label and the file tell such disks apart.
    .set NOTE_PATH, 1
    .set NOTE_ID, 3
    .set ID_SERIAL, 1
    .set ID_LABEL, 5
    .set ID_FILE, 7
    .set ID_SIZE, 9
    .set NOTE_SIZE, NOTE_ID + ID_SIZE
    .set MOST_NOTES, 3

    .section .bss.disk_notes, "aw", @nobits
disk_notes:
    .skip NOTE_SIZE * MOST_NOTES
disk_notes_end:
// The PSP's second half, behind the transfer area there (see
// read_identity): the identity read now, then a path the caller keeps
// for a note.
    .set disk_now, 0xAB
    .globl disk_kept_path
    .set disk_kept_path, disk_now + ID_SIZE
    // Up to the PSP's end: disk_kept_path_size in rt.h.
    .if 0x100 - disk_kept_path - 76
    .error "disk_kept_path_size"
    .endif

// void disk_note(uint8_t drive, const char* file): AL = the drive, DX = the
// file's path or 0. A drive noted already (unless its file was none), one
// that holds no removable disks (INT 21h AX=4408h: AX = 0 for a removable disk; carry where it
// cannot tell, a network drive) and one past the places are left out.
// Start-up code.
STARTUP_FUNCTION disk_note
    pushal
    // The access flag's place in a drive's block: 18h from DOS 4.0 on, 17h
    // before (AH=30h: AL = the major version; BX and CX change).
    push    %ax
    mov     $0x30, %ah
    int     $0x21
    cmp     $4, %al
    mov     $0x18, %ax
    sbb     $0, %ax
    mov     %ax, dpb_access_flag
    pop     %ax
    mov     $disk_notes, %di
1:  cmp     $disk_notes_end, %di
    je      3f
    cmp     %al, (%di)
    je      4f
    cmpb    $0, (%di)
    je      2f
    add     $NOTE_SIZE, %di
    jmp     1b
    // Noted already: noted again with this file where the one before was
    // none there (a list not made yet).
4:  cmpw    $0, NOTE_ID + ID_FILE(%di)
    jne     3f
    jmp     5f
2:  mov     %ax, %si
    mov     %al, %bl
    mov     $0x4408, %ax
    int     $0x21
    jc      3f
    test    %ax, %ax
    jnz     3f
    mov     %si, %ax
5:  stosb
    mov     %dx, %si
    xchg    %ax, %dx
    stosw
    xchg    %ax, %dx
    mov     %di, %dx
    calll   read_identity
3:  popal
    retl

// uint8_t disk_missing(): AL = the first drive noted whose disk is not the
// one noted, 0 when each is back: the serial numbers, where DOS gave both,
// differ; else the labels, or the file's entries where there was one.
FUNCTION disk_missing
    pushal
    mov     $disk_notes, %bx
1:  xor     %al, %al
    cmp     $disk_notes_end, %bx
    je      2f
    mov     (%bx), %al
    test    %al, %al
    jz      2f
    mov     NOTE_PATH(%bx), %si
    lea     NOTE_ID(%bx), %bp
    mov     $disk_now, %di
    mov     %di, %dx
    calll   read_identity
    mov     %bp, %si
    mov     (%si), %ah
    and     (%di), %ah
    jz      3f
    mov     ID_SERIAL(%si), %ecx
    cmp     ID_SERIAL(%di), %ecx
    jne     2f
    jmp     4f
3:  mov     ID_LABEL(%si), %cx
    cmp     ID_LABEL(%di), %cx
    jne     2f
    mov     ID_FILE(%si), %cx
    jcxz    4f
    cmp     ID_FILE(%di), %cx
    jne     2f
4:  add     $NOTE_SIZE, %bx
    jmp     1b
2:  mov     %al, PUSHAL_EAX(%esp)
    popal
    retl

// AL = the drive, SI = the file's path or 0, DX = where the identity goes;
// what cannot be read (no disk: our critical-error handler fails the call)
// is zero.
    .section .text.read_identity, "ax"
read_identity:
    pushal
    mov     %dx, %di
    movzbw  %al, %bx
    // AH=0Dh: DOS writes out its buffers and forgets what it holds of every
    // disk, so that what follows reads the disk in the drive now. A
    // resident program may keep it from DOS, and a drive without a change
    // line then leaves DOS's lookups on the disk it held: FFh in the
    // access flag of the drive's block (AH=32h: DS:BX) has DOS read the
    // disk's layout and directory anew at its next access.
    mov     $0x0D, %ah
    int     $0x21
    pushw   %si
    pushw   %ds
    mov     dpb_access_flag, %si
    mov     %bx, %dx
    mov     $0x32, %ah
    int     $0x21
    test    %al, %al
    jnz     1f
    movb    $0xFF, (%bx,%si)
1:  popw    %ds
    popw    %si
    mov     %dx, %bx
    mov     $ID_SIZE, %cx
    xor     %ax, %ax
    rep stosb
    sub     $ID_SIZE, %di
    // The PSP's second half serves as scratch: the command tail that DOS
    // left there was read at start. AX=6900h: BL = the drive, DS:DX = a
    // word (0 asks), the serial number, label and type.
    mov     $0x80, %dx
    mov     %ax, 0x80
    mov     $0x6900, %ax
    int     $0x21
    jc      1f
    mov     0x82, %eax
    test    %eax, %eax
    jz      1f
    // Where the boot sector has no extended record, DOSes make one up, the
    // same on every such disk: FreeDOS the boot code's bytes beside no file
    // system type, DOSBox-X 1234h beside one. Neither counts.
    cmpw    $0x4146, 0x91
    jne     1f
    cmpb    $'T', 0x93
    jne     1f
    cmp     $0x1234, %eax
    je      1f
    incb    (%di)
    mov     %eax, ID_SERIAL(%di)
    // AH=1Ah: DS:DX = the transfer area, for the searches: the file with
    // attribute 07h, hidden, system and read-only ones too; "?:\*.*" with
    // 08h, the label.
1:  mov     $0x1A, %ah
    int     $0x21
    mov     %si, %dx
    test    %dx, %dx
    jz      2f
    mov     $0x07, %cx
    calll   hash_entry
    mov     %ax, ID_FILE(%di)
2:  lea     0x40(%bx), %ax
    mov     %al, label_search
    mov     $label_search, %dx
    mov     $0x08, %cx
    calll   hash_entry
    mov     %ax, ID_LABEL(%di)
    popal
    retl

// DX = the path, CX = the attributes: AX = a hash of the entry the search
// finds first, from its time at the transfer area's 16h to its name's end
// (the area cleared first: DOS leaves what follows the name's NUL as it
// was), 0 when it finds none.
hash_entry:
    pushw   %di
    mov     $0x80, %di
    push    %cx
    mov     $43, %cx
    xor     %al, %al
    rep stosb
    pop     %cx
    mov     $0x4E, %ah
    int     $0x21
    mov     $0, %ax
    jc      2f
    mov     $0x96, %si
    mov     $21, %cx
1:  rol     $5, %ax
    add     (%si), %al
    adc     $0, %ah
    inc     %si
    loop    1b
2:  popw    %di
    retl

    .section .bss.dpb_access_flag, "aw", @nobits
dpb_access_flag:
    .skip   2

    .section .data.label_search, "aw"
label_search:
    .asciz  "?:\\*.*"
