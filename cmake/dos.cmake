# Building 16-bit real-mode DOS programs with the host's own g++ and GNU ld.
# Objects are compiled by CMake as usual, with the flags below; the link is
# ours: ld with runtime/dos/link.ld to an ELF image, objcopy to the .EXE
# (the linker script writes the MZ header itself).

set(DOS_CXX_FLAGS
    -m16 -march=i386 -Os -DKRT_DOS
    -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-pie -fno-pic -fno-stack-protector -fcf-protection=none
    # The PSP is at offset 0: reading it must not be taken for a null access.
    -fno-delete-null-pointer-checks
    --param=min-pagesize=0
    -ffunction-sections -fdata-sections
    # The hand-written routines (runtime/dos/*.S) rely on the calling
    # convention these give, which runtime/dos/abi.h states and
    # tests/dist/test_startup.py checks: change them together.
    -fomit-frame-pointer -mpreferred-stack-boundary=2 -mregparm=3 -malign-data=abi -fno-jump-tables
    ${KRT_WARNINGS})

set(DOS_LINK_SCRIPT ${PROJECT_SOURCE_DIR}/runtime/dos/link.ld)

# add_dos_program(<target> <folder> <file name> <sources...>)
# Builds <file name> (for example KRTRUN.EXE) into <folder>.
function(add_dos_program target folder exe_name)
    add_library(${target}_objects OBJECT ${ARGN})
    target_compile_options(${target}_objects PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_FLAGS}>"
        "$<$<COMPILE_LANGUAGE:ASM>:-m16;-march=i386>")
    target_include_directories(${target}_objects PRIVATE ${PROJECT_BINARY_DIR}/generated)
    # memcpy and friends must not be turned into calls to themselves.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/dos/libc.cpp
        TARGET_DIRECTORY ${target}_objects
        PROPERTIES COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
    set(elf ${CMAKE_CURRENT_BINARY_DIR}/${target}.elf)
    set(exe ${folder}/${exe_name})
    add_custom_command(
        OUTPUT ${exe}
        COMMAND ${CMAKE_LINKER} -m elf_i386 -T ${DOS_LINK_SCRIPT} --gc-sections
                --no-warn-rwx-segments -Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map
                -o ${elf} $<TARGET_OBJECTS:${target}_objects>
        COMMAND ${CMAKE_OBJCOPY} -O binary -j .header -j .text -j .rodata -j .data -j .startup ${elf} ${exe}
        DEPENDS ${target}_objects $<TARGET_OBJECTS:${target}_objects> ${DOS_LINK_SCRIPT}
        COMMAND_EXPAND_LISTS
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${exe})
endfunction()
