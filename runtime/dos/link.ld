/* One 64 KiB segment whose base is the PSP: the image is linked at 100h, as a
   .COM would be, and the MZ header in front of it is written here, with no
   relocations.

   Memory, from the bottom:  PSP | resident code and data | BSS | stack |
   output buffer | start-up code and data. The start-up part is loaded behind
   the resident data and moved up by the start-up code; it and the output
   buffer are given back to DOS before the game is loaded, so that only the
   part up to the stack stays while the game runs. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_SIZE = 4096;

SECTIONS
{
    . = 0x100 - 32;
    .header : {
        SHORT(0x5A4D)                          /* "MZ" */
        SHORT(__file_size % 512)               /* bytes in the last page */
        SHORT((__file_size + 511) / 512)       /* pages in the file */
        SHORT(0)                               /* relocations */
        SHORT(2)                               /* header size in paragraphs */
        SHORT(__extra_paragraphs)              /* minimum allocation */
        SHORT(__extra_paragraphs)              /* maximum allocation */
        SHORT(0xFFF0)                          /* SS: the PSP */
        SHORT(__memory_top)                    /* SP: clear of the loaded image */
        SHORT(0)                               /* checksum */
        SHORT(0x100)                           /* IP */
        SHORT(0xFFF0)                          /* CS: the PSP */
        SHORT(0x1C)                            /* relocation table offset */
        SHORT(0)                               /* overlay */
        LONG(0)                                /* padding to 32 bytes */
    }

    . = 0x100;
    .text : { *(.text.start) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    __image_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    . += STACK_SIZE;
    __stack_top = .;
    __resident_top = .;
    __resident_paragraphs = __resident_top / 16;

    .outbuf (NOLOAD) : { *(.outbuf) }
    . = ALIGN(16);
    __outbuf_top = .;
    __outbuf_paragraphs = __outbuf_top / 16;

    .startup : AT(__image_end) {
        __startup_start = .;
        *(.startup.text .startup.text.*)
        *(.startup.data .startup.data.*)
        __startup_end = .;
    }
    . = ALIGN(16);
    __memory_top = .;
    __memory_paragraphs = __memory_top / 16;

    __startup_load = __image_end;
    __file_size = __image_end + SIZEOF(.startup) - (0x100 - 32);
    __extra_paragraphs = (__memory_top - (__image_end + SIZEOF(.startup)) + 15) / 16;

    /* Nothing here runs constructors or destructors: there must be none. */
    .init_array : { *(.init_array* .ctors*) *(.fini_array* .dtors*) }
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors or destructors are not supported")

ASSERT(__memory_top <= 0xFFF0, "code, data and stack no longer fit one 64 KiB segment")
ASSERT(__image_end + SIZEOF(.startup) + 64 <= __memory_top,
       "the image as loaded reaches the stack DOS starts us with")
ASSERT(!DEFINED(move_block) || move_block_end - move_block <= 0x80,
       "the memory mover no longer fits the PSP's command tail")
ASSERT(SIZEOF(.header) == 32, "the MZ header must be 32 bytes")
