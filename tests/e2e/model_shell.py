"""A run of the shell: what it prints and leaves in every file."""

from __future__ import annotations

from .model_files import Media, Outcome, ProgramEnd, FileRun
from .model_layout import ENTRY, LIST, RECORD, score_of
from .model_ranking import rank
from .model_rows import convert, row_text
from .model_slot_names import slot_refused
from .model_texts import HEADER, KEEP_QUESTION, LAUNCH, MESSAGES, SCORE_WRITE, SLOT_PROMPT, crlf, shown

def read_line(stdin: bytes) -> tuple[bytes | None, bytes]:
    """The slot prompt's line input: the line (None when the input ended
    before any byte) and what is left for the keep question."""
    line = bytearray()
    for k, b in enumerate(stdin):
        if b == 0x1A:
            return (bytes(line) if k else None), stdin[k + 1:]
        if b == 0x0A:
            return bytes(line), stdin[k + 1:]
        if b != 0x0D:
            line.append(b)
    return (bytes(line) if stdin else None), b""


def shell(files: dict[str, bytes], stdin: bytes, game, faults: dict | None = None, name: str = "KRTRUN",
          slot_key=lambda typed: typed.decode("latin-1"), refuse: set[str] = frozenset(),
          launch_error: int | None = None, media: Media = Media(), refused=slot_refused) -> Outcome:
    """A run of the shell. files holds "cfg" (krt.cfg), "sco" (the score
    file) and slots under the keys slot_key gives for the typed name. game(files)
    plays the game: it changes files in place. launch_error: the game does not
    start, with this launch error number. refused(typed) says whether the
    name is refused."""
    run = FileRun(files, faults, set(refuse), media)
    rows: list[tuple[str, bool]] = []
    new_best = False
    found: bytes | None | str = "not run"

    def error(code: int, typed: str = "") -> None:
        message = LAUNCH.get(launch_error, "Error attempting to execute KRT.EXE\n") if code == 6 else \
            MESSAGES[code].format(shown(typed))
        run.print(f"\n\n{name}: " + message)
        raise ProgramEnd(code)

    typed_text = ""
    try:
        line, rest = read_line(stdin)
        typed = (line or b"")[:64].split(b"\0")[0]  # a NUL byte ends the name
        typed_text = typed.decode("latin-1")
        sf = len(typed)
        slot = slot_key(typed) if sf else None
        if sf:
            if refused(typed) or not run.open(slot, True):
                error(4, typed_text)
            got = run.read(slot, RECORD)
            if got is None:
                error(5, typed_text)
            if len(got) != RECORD:
                # A short read of a slot that holds a record keeps it.
                size = run.size(slot)
                if size is None or size >= RECORD:
                    error(5, typed_text)
            run.close(slot)
            if len(got) == RECORD:
                if not run.open("cfg", True):
                    error(1)
                if run.write("cfg", got) != RECORD or not run.close("cfg"):
                    error(5, typed_text)
            else:
                run.delete(slot)
                run.delete("cfg")
        if launch_error is not None:
            error(6)
        found = run.files.get("cfg")
        game(run.files, run.refuse)
        if not run.open("sco", True):
            error(3)
        data = run.read("sco", ENTRY * LIST)
        count = 0 if data is None else len(data) // ENTRY
        table = [bytes(ENTRY)] + [data[k * ENTRY:(k + 1) * ENTRY] for k in range(count)]
        table += [bytes(ENTRY)] * (LIST + 2 - len(table))
        answer = ord("y")
        if sf:
            run.print("\n" + KEEP_QUESTION)
            code = rest[0] if rest else 0
            if ord("A") <= code <= ord("Z"):
                code += 32
            if ord("a") <= code <= ord("z"):
                run.print(chr(code))
            elif code in (3, 27):
                raise ProgramEnd(0)
            run.print("\n")
            answer = code
        curr = 0
        saved = True
        if answer == ord("y"):
            if not run.open("cfg", True):
                error(1)
            record = run.read("cfg", RECORD)
            if record is None or len(record) != RECORD:
                error(5, typed_text)
            run.close("cfg")
            if sf:
                if not run.open(slot, True):
                    error(4, typed_text)
                if run.write(slot, record) != RECORD or not run.close(slot):
                    error(5, typed_text)
            current = convert(record)
            if score_of(current) > 0:
                curr, table, count = rank(table, count, current)
                data = b"".join(table[1:count + 1])
                saved = run.rewind("sco") and run.write("sco", data) == len(data)
                saved = run.close("sco") and saved
        if count > 0:
            new_best = curr == 1
            run.print("\n" + HEADER + "\n\n")
            rows = [(row_text(i, table[i]), i == curr) for i in range(1, count + 1)]
            run.print("\n")
        if not saved:
            run.print(f"\n\n{name}: " + SCORE_WRITE)
            raise ProgramEnd(3)
        status = 0
    except ProgramEnd as end:
        status = end.status
    return Outcome(status, crlf("".join(run.out)), rows, new_best, run.files, found)


def after_prompt(out: str) -> str:
    """The shell's standard output from the slot prompt's end on: what
    Outcome.out holds for the shell."""
    assert SLOT_PROMPT in out, f"no slot prompt: {out[:80]!r}"
    return out.split(SLOT_PROMPT, 1)[1]
