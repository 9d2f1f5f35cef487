// The removable disks a program's files lie on: noted before it runs
// another program, checked after, as DOS may not notice a disk swapped in
// between. In 16-bit code by hand, as the check runs after the game. Called
// from C++ as the compiler calls (32-bit CALL and RET, the argument in AL);
// each keeps every register but the result's.
#undef i386
    .code16
    .arch i386

// Per disk noted: its drive (1 for A:, 0 for an unused place), then its
// identity: whether DOS gave a serial number, the number, and a hash each of
// the volume label and of the root directory's first name (0 for none). The
// label and the first name tell disks apart where the serial number does
// not: a disk formatted before DOS 4.0 has none, or the same bytes on every
// such disk; a resident program may keep the call from DOS.
    .set ID_SERIAL, 1
    .set ID_LABEL, 5
    .set ID_FIRST, 7
    .set ID_SIZE, 9
    .set NOTE_SIZE, 1 + ID_SIZE
    .set MOST_NOTES, 3

    .section .bss.disk_notes, "aw", @nobits
disk_notes:
    .skip NOTE_SIZE * MOST_NOTES
disk_notes_end:
disk_now:
    .skip ID_SIZE

// void disk_note(uint8_t drive): AL = the drive. A drive noted already, one
// that holds no removable disks (INT 21h AX=4408h: AX = 0 for a removable
// disk; carry where it cannot tell, a network drive) and one past the
// places are left out. Start-up code.
    .section .startup.text.disk_note, "ax"
    .globl disk_note
disk_note:
    pushal
    mov     $disk_notes, %di
1:  cmp     $disk_notes_end, %di
    je      3f
    cmp     %al, (%di)
    je      3f
    cmpb    $0, (%di)
    je      2f
    add     $NOTE_SIZE, %di
    jmp     1b
2:  mov     %ax, %si
    mov     %al, %bl
    mov     $0x4408, %ax
    int     $0x21
    jc      3f
    test    %ax, %ax
    jnz     3f
    mov     %si, %ax
    stosb
    mov     %di, %dx
    calll   read_identity
3:  popal
    retl

// uint8_t disk_missing(): AL = the first drive noted whose disk is not the
// one noted, 0 when each is back. The serial numbers count where DOS gave
// both; a root whose first name was none may have had a file made since.
    .section .text.disk_missing, "ax"
    .globl disk_missing
disk_missing:
    pushal
    mov     $disk_notes, %si
1:  xor     %al, %al
    cmp     $disk_notes_end, %si
    je      2f
    lodsb
    test    %al, %al
    jz      2f
    mov     $disk_now, %di
    mov     %di, %dx
    calll   read_identity
    mov     (%si), %ah
    and     (%di), %ah
    jz      3f
    mov     ID_SERIAL(%si), %ecx
    cmp     ID_SERIAL(%di), %ecx
    jne     2f
3:  mov     ID_LABEL(%si), %cx
    cmp     ID_LABEL(%di), %cx
    jne     2f
    mov     ID_FIRST(%si), %cx
    jcxz    4f
    cmp     ID_FIRST(%di), %cx
    jne     2f
4:  add     $ID_SIZE, %si
    jmp     1b
2:  mov     %al, 28(%esp)
    popal
    retl

// AL = the drive, DX = where its identity goes; what cannot be read (no
// disk: our critical-error handler fails the call) is zero.
    .section .text.read_identity, "ax"
read_identity:
    pushal
    mov     %dx, %di
    mov     %al, %bl
    xor     %bh, %bh
    // AH=0Dh: DOS writes out its buffers and forgets what it holds of every
    // disk, so that what follows reads the disk in the drive now.
    mov     $0x0D, %ah
    int     $0x21
    mov     $ID_SIZE, %cx
    xor     %al, %al
    rep stosb
    sub     $ID_SIZE, %di
    // The PSP's second half serves as scratch: the command tail that DOS
    // left there was read at start. AX=6900h: BL = the drive, DS:DX = a
    // word (0 asks), the serial number, label and type.
    mov     $0x80, %dx
    movw    $0, 0x80
    mov     $0x6900, %ax
    int     $0x21
    jc      1f
    incb    (%di)
    mov     0x82, %eax
    mov     %eax, ID_SERIAL(%di)
    // AH=1Ah: DS:DX = the transfer area, for the searches of "?:\*.*":
    // with attribute 08h, the label; with 16h, the first file or
    // directory, hidden and system ones too.
1:  mov     $0x1A, %ah
    int     $0x21
    lea     0x40(%bx), %ax
    mov     %al, label_search
    mov     $0x08, %cl
    calll   hash_first
    mov     %ax, ID_LABEL(%di)
    mov     $0x16, %cl
    calll   hash_first
    mov     %ax, ID_FIRST(%di)
    popal
    retl

// CX = the attributes: AX = a hash of the name the search finds first, at
// the transfer area's 1Eh, 0 when it finds none.
hash_first:
    mov     $label_search, %dx
    mov     $0x4E, %ah
    int     $0x21
    mov     $0, %ax
    jc      2f
    mov     $0x9E, %si
    xor     %cx, %cx
1:  mov     (%si), %cl
    jcxz    2f
    inc     %si
    rol     $5, %ax
    add     %cx, %ax
    jmp     1b
2:  retl

    .section .data.label_search, "aw"
label_search:
    .asciz  "?:\\*.*"

    .section .note.GNU-stack, "", @progbits
