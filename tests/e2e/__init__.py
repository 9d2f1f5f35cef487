"""The end-to-end bench: the real KRTRUN.EXE and KRTTOP.EXE in DOS, one
CTest entry per module and DOS. The modules, by what they test:

test_start                  banner, the game found along PATH (long ones too), its tail, a failed start (no game,
                            or DOS refusing it by each error number), DOS 2, standard handles a launcher left
                            closed
test_environment            the game's environment, whole, and the memory the shell keeps: first, best, last fit, far PATH
test_environment_strategies the game's environment under best and last fit, a hole, a resident or far game, nesting;
                            too little memory left for the game
test_name_prompt            keys at the slot prompt: extended and control keys, long typing, reads' seams, redirection
test_keep_question          keys at the keep question: answers, Esc, Ctrl-C and Ctrl-Break, extended keys, Alt and
                            the keypad
test_slot_names             names as typed: 64 characters, Ctrl-Z, unusable slots, devices, control bytes, SUBST;
                            on a FAT image, one table: wildcards, the system's own files, long names cut to 8.3,
                            letters above 127, DEL and characters DOS stops at; names DOS reads as the list, a
                            program or a directory (a FAT image and a folder)
test_slots                  slots and the game record: new, restored, short, no name; krt.cfg read-only or short;
                            a whole slot read short
test_ranking                the list: the record converted and ranked, the file's length, no score, an unusable file
test_display                the shell's list on the screen: columns, highlight, new best, redirected, start colours
test_viewer                 KRTTOP: no list, the rows, arguments, the shell's list, damaged files, a device that
                            does not answer
test_screen_after_game      after the game, the screen: modes, widths and heights the game leaves or the start had
test_program_paths          both programs started by a relative path with . or ..: the list beside them
test_game_directories       after the game, the directories: another current directory or drive, renamed or gone
test_game_endings           how the game ends: resident, INT 20h, AH=00h, INT 23h, files left open, a nested run
test_disks                  FAT images: a full floppy, the read-only attribute; write-protected, failing disks; INT 24h;
                            DOS's question answered each way as the game meets a write-protected disk
test_swapped_disk           after the game, the floppy swapped in the drive: nothing written onto another disk, the
                            output redirected onto it too; what tells one floppy from another (no list yet, new
                            slots, old-format disks, the game touching the witness); a floppy that never left (its
                            root changed, a slot named krt.cfg, KRTRUN run from the game); Ctrl-C and Ctrl-Break
                            at the put-back question
test_ctrl_c                 Ctrl-C after the game, BREAK ON and OFF: typed ahead behind or instead of the keep
                            answer, in a row, at the keep question, in the write-back: the slot and the list
                            change together, INT 23h back
test_format                 the DOS formatter against the portable one: the table and generated cases
test_demo                   the demo's scripted session
test_qemu_boots             the bench's boots in QEMU: a boot stopped before the mark booted again soon, a hang
                            after it never; the mark leaves the memory chain and environment as they were
test_robust_limits          in bulk: command tails, environments, program paths
test_robust_media           in bulk: read-only files and folders, CD-ROMs, standard input and output in odd places
test_robust_names           in bulk: every kind of slot name, new, existing and kept, existing and dropped, and
                            the slot-name table's
test_robust_records         in bulk: krt.cfg and slot files of every length
test_robust_scores          in bulk: score files of every length for both programs

CTest's way in: run_module (a module that ran no DOS session, or checked none, is not run, never a pass), its
verdicts checked by run_module_check (CTest e2e_run_module) on run_module_fixture's modules.

Helpers: base (DosTestCase), fixtures (records, entries, Anna's slot, the second
disk and the put-back question, a typed run),
shell_runs (runs in a folder, the list on screen, failures), robust_batch and
robust_cases (the bulk runs and their generators).

The model the runs are held to, a module per part (robust_model gathers them):
model_layout (the record's and the entry's fields), model_texts (texts and
messages), model_rows (conversion and list rows), model_ranking (the ranking
rule, shared with the fuzzer), model_slot_names (the slot-name rule and its
table), model_files (a run's files, faults and media), model_shell,
model_viewer, model_screen (the text screen), model_standin (the stand-in
game), model_arguments (command tails), model_location (the program path).
tests/oracles/ holds the tables shared with the unit tests and the fuzzer;
its test_model_tables (CTest unit_model) holds the model to them.
"""
