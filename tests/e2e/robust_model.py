"""A model of one run of each program, written from how the programs are meant
to behave: what they print, what they leave in every file. The robustness
tests run the real programs (in DOSBox, or whole on the host with a file
service made to fail) and compare what they did with what the model says.

Files are a dict from a key to bytes; the caller picks the keys (the model
only names the three it knows: the slot, krt.cfg and the score file). A fault
is keyed by (operation, file key, occurrence), for example
("write", "cfg", 1): the first write into krt.cfg; its kind is "fail"
(nothing done, -1) or "short" (half the bytes moved).
"""

from __future__ import annotations

import dataclasses
import re
import struct

RECORD = 65
ENTRY = 58
LIST = 10

# The game record in krt.cfg: where the fields the shell reads lie.
CFG_NAME = 12  # the pilot's name, up to its NUL
CFG_NAME_LENGTH = 30  # at most this many bytes of it
CFG_SCORE = 44  # signed 16-bit, little-endian
CFG_MEDALS = 48
CFG_COUNTRY = 51
CFG_LEVEL = 52

# A score entry: three NUL-terminated texts in fields of these widths, then
# the medals, the level's number and the score (signed 16-bit).
NAME_FIELD, COUNTRY_FIELD, LEVEL_FIELD = 31, 13, 10
ENTRY_MEDALS, ENTRY_LVL, ENTRY_SCORE = 54, 55, 56

COUNTRIES = ["Libya", "Vietnam", "East Germany"]
LEVELS = ["Very Easy", "Easy", "Medium", "Hard", "Very Hard"]
UNKNOWN = "Unknown"
HEADER = "    Name                           Country       Level       Score"
ROW_WIDTH = 67
NEW_BEST = "New Top Score!!"
SLOT_PROMPT = "Enter save filename (your name): "
KEEP_QUESTION = "Save this game (y/n): "

MESSAGES = {
    1: "Error opening/creating file KRT.CFG\n",
    3: "Error opening/creating file KRT.SCO scores file.\n",
    4: "Error opening/creating {} save file.\n",
    5: "Error reading/writing {} save file.\n",
}
LAUNCH = {2: "Error finding KRT.EXE\n", 8: "Not enough memory to run KRT.EXE\n"}
SCORE_WRITE = "Error writing file KRT.SCO scores file.\n"
REFUSED_TYPES = ("EXE", "COM", "BAT", "SYS")
VIEWER_ERROR = "Error opening scores file KRT.SCO\n"
# The viewer's title: its words are the program's own, one line naming the list.
_TITLE = re.compile(r"\r\n\t\t([^\r\n]*Top Ten[^\r\n]*)\r\n\r\n")


def crlf(text: str) -> str:
    return text.replace("\n", "\r\n")


def score_of(entry: bytes) -> int:
    return struct.unpack_from("<h", entry, ENTRY_SCORE)[0]


def pack_entry(name: bytes, country: bytes, level: bytes, medals: int, lvl: int, score: bytes) -> bytes:
    """A score entry from its fields: the texts cut to their fields' widths
    and zeros behind them, score as its two bytes."""
    return (name[:NAME_FIELD].ljust(NAME_FIELD, b"\0") + country[:COUNTRY_FIELD].ljust(COUNTRY_FIELD, b"\0")
            + level[:LEVEL_FIELD].ljust(LEVEL_FIELD, b"\0") + bytes([medals, lvl]) + score)


def country_name(number: int) -> str:
    return COUNTRIES[number] if number < len(COUNTRIES) else UNKNOWN


def level_name(number: int) -> str:
    return LEVELS[number] if number < len(LEVELS) else UNKNOWN


def cstr(raw: bytes, width: int) -> bytes:
    """A text field as a row shows it: up to its first NUL, at most width,
    a control character shown as '?'."""
    return bytes(b if b >= 32 else ord("?") for b in raw[:width].split(b"\0")[0])


def row(i: int, name: str, country: str, level: str, score: int) -> str:
    """List row i as both programs lay it out (ROW_WIDTH columns), without
    its line end."""
    return f"{i:2d}. {name:<30} {country:<12}  {level:<9}   {score:5d} "


def row_text(i: int, entry: bytes) -> str:
    """Entry as list row i: each text up to its column's width."""
    name = cstr(entry[0:NAME_FIELD], 30).decode("latin-1")
    country = cstr(entry[NAME_FIELD:NAME_FIELD + COUNTRY_FIELD], 12).decode("latin-1")
    level = cstr(entry[NAME_FIELD + COUNTRY_FIELD:ENTRY_MEDALS], 9).decode("latin-1")
    return row(i, name, country, level, score_of(entry))


def shown_rows(data: bytes) -> list[str]:
    """The rows both programs show for a score file: its whole entries, at most ten."""
    return [row_text(i + 1, data[i * ENTRY:(i + 1) * ENTRY]) for i in range(min(len(data) // ENTRY, LIST))]


def convert(record: bytes) -> bytes:
    """The game record as a score entry."""
    name = record[CFG_NAME:CFG_NAME + CFG_NAME_LENGTH].split(b"\0")[0]
    lvl = record[CFG_LEVEL]
    return pack_entry(name, country_name(record[CFG_COUNTRY]).encode(), level_name(lvl).encode(),
                      record[CFG_MEDALS], lvl, record[CFG_SCORE:CFG_SCORE + 2])


def rank(table: list[bytes], count: int, current: bytes) -> tuple[int, list[bytes], int]:
    """Ranks current into table (entries 1 to 10 valid up to count, zero
    behind, entry 0 unused); returns the position, the table and the count."""
    t = [current] + [e for e in table[1:LIST + 1]] + [bytes(ENTRY)]
    cur_score = score_of(current)
    name = current[:NAME_FIELD].split(b"\0")[0] + b"\0"
    i = 1
    while score_of(t[i]) > cur_score:
        i += 1
    while score_of(t[i]) == cur_score:
        if t[i][:len(name)] == name:
            i = LIST + 1
            break
        if t[i][ENTRY_MEDALS] > current[ENTRY_MEDALS] or t[i][ENTRY_LVL] > current[ENTRY_LVL]:
            i += 1
        else:
            break
    for j in range(LIST + 1, i, -1):
        t[j] = t[j - 1]
    t[i] = current
    if count < LIST and i < LIST + 1:
        count += 1
    return i, t, count


def overwrite(old: bytes, at: int, data: bytes) -> bytes:
    """A file after data was written at offset at, never shortened."""
    old = old.ljust(at, b"\0")
    return old[:at] + data + old[at + len(data):]


@dataclasses.dataclass
class Outcome:
    status: int
    out: str  # standard output from the slot prompt's end on (shell) or whole (viewer), CR LF
    rows: list[tuple[str, bool]]  # the list rows and whether each is highlighted
    new_best: bool
    files: dict[str, bytes]
    game_found: bytes | None | str = "not run"  # krt.cfg as the game found it


class _End(Exception):
    def __init__(self, status: int):
        self.status = status


@dataclasses.dataclass
class Media:
    """What the files' places refuse, by key: refuse, any open for reading
    and writing (a device, a read-only file, a missing directory); create, a
    new file (a read-only directory or medium); delete, deleting (the same);
    write, every write (a CD-ROM, where DOSBox opens files for writing but
    writes nothing); cluster, a full disk of clusters of this many bytes:
    a file grows only within the clusters it had at the start, a new one
    not at all, and a write moves what fits (0: room enough), or nothing
    where the write does not fit (whole_writes)."""

    refuse: frozenset = frozenset()
    create: frozenset = frozenset()
    delete: frozenset = frozenset()
    write: frozenset = frozenset()
    cluster: int = 0
    whole_writes: bool = False


class _Run:
    """One run: the files, the faults and the output so far."""

    def __init__(self, files: dict[str, bytes], faults: dict | None, refuse: set[str], media: Media = Media()):
        self.files = dict(files)
        self.faults = dict(faults or {})
        self.refuse = set(refuse) | set(media.refuse)
        self.media = media
        self.seen: dict[tuple[str, str], int] = {}
        self.out: list[str] = []
        self.pos: dict[str, int] = {}
        c = media.cluster
        self.room = {k: -(-len(v) // c) * c for k, v in files.items()} if c else None

    def fault(self, op: str, key: str) -> str | None:
        n = self.seen.get((op, key), 0) + 1
        self.seen[(op, key)] = n
        return self.faults.get((op, key, n))

    def open(self, key: str, create: bool) -> bool:
        op = "open_rw" if create else "open_ro"
        if self.fault(op, key) == "fail" or key in self.refuse:
            return False
        if key not in self.files:
            if not create or key in self.media.create:
                return False
            self.files[key] = b""
        self.pos[key] = 0
        return True

    def read(self, key: str, n: int) -> bytes | None:
        kind = self.fault("read", key)
        if kind == "fail":
            return None
        data = self.files[key][self.pos[key]:self.pos[key] + n]
        if kind == "short":
            data = data[:len(data) // 2]
        self.pos[key] += len(data)
        return data

    def write(self, key: str, data: bytes) -> int:
        kind = self.fault("write", key)
        if kind == "fail" or key in self.media.write:
            return -1
        if kind == "short":
            data = data[:len(data) // 2]
        if self.room is not None:
            fits = max(0, self.room.get(key, 0) - self.pos[key])
            data = b"" if self.media.whole_writes and len(data) > fits else data[:fits]
        self.files[key] = overwrite(self.files[key], self.pos[key], data)
        self.pos[key] += len(data)
        return len(data)

    def rewind(self, key: str) -> bool:
        if self.fault("rewind", key) == "fail":
            return False
        self.pos[key] = 0
        return True

    def size(self, key: str) -> int | None:
        if self.fault("size", key) == "fail":
            return None
        return len(self.files[key])

    def close(self, key: str) -> bool:
        return self.fault("close", key) != "fail"

    def delete(self, key: str) -> None:
        if self.fault("delete", key) != "fail" and key not in self.media.delete and key in self.files:
            # A read-only file goes too: DOSBox deletes what its folder allows.
            del self.files[key]
            self.refuse.discard(key)

    def print(self, text: str) -> None:
        self.out.append(text)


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


def slot_refused(typed: bytes) -> bool:
    """Whether the shell refuses a slot name before touching any file: one
    with a wildcard, a control character or a ':' but a drive's, one whose
    type (its first three characters) is a program's or a driver's, or one
    whose file is a score list (KRT.SCO in any directory). Trailing dots and
    blanks do not count, as DOS ignores them."""
    raw = typed.decode("latin-1")
    if any(c in "*?" or ord(c) < 32 for c in raw) or ":" in raw[:1] + raw[2:]:
        return True
    text = raw.upper().rstrip(". ")
    last = text.replace("/", "\\").split("\\")[-1].split(":")[-1]
    if "." in last and last.rsplit(".", 1)[1][:3] in REFUSED_TYPES:
        return True
    stem, _, ext = last.partition(".")
    return (stem, ext[:3]) == ("KRT", "SCO")


def shown(typed: str) -> str:
    """A slot name as the messages show it: a control character as '?'."""
    return "".join("?" if ord(c) < 32 else c for c in typed)


def shell(files: dict[str, bytes], stdin: bytes, game, faults: dict | None = None, name: str = "KRTRUN",
          slot_key=lambda typed: typed.decode("latin-1"), refuse: set[str] = frozenset(),
          launch_error: int | None = None, media: Media = Media(), refused=slot_refused) -> Outcome:
    """A run of the shell. files holds "cfg" (krt.cfg), "sco" (the score
    file) and slots under the keys slot_key gives for the typed name. game(files)
    plays the game: it changes files in place. launch_error: the game does not
    start, with this launch error number. refused(typed) says whether the
    name is refused."""
    run = _Run(files, faults, set(refuse), media)
    rows: list[tuple[str, bool]] = []
    new_best = False
    found: bytes | None | str = "not run"

    def error(code: int, typed: str = "") -> None:
        message = LAUNCH.get(launch_error, "Error attempting to execute KRT.EXE\n") if code == 6 else \
            MESSAGES[code].format(shown(typed))
        run.print(f"\n\n{name}: " + message)
        raise _End(code)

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
                raise _End(0)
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
            raise _End(3)
        status = 0
    except _End as end:
        status = end.status
    return Outcome(status, crlf("".join(run.out)), rows, new_best, run.files, found)


def viewer(files: dict[str, bytes], faults: dict | None = None, name: str = "KRTTOP") -> Outcome:
    """A run of the viewer over files["sco"], which it only reads (so no
    medium refuses it). Its title line is not modelled: out holds "<title>"
    in its place."""
    run = _Run(files, faults, set())
    if not run.open("sco", False):
        return Outcome(3, crlf(f"\n\n{name}: " + VIEWER_ERROR), [], False, run.files)
    data = run.read("sco", ENTRY * LIST)
    count = 0 if data is None else len(data) // ENTRY
    if count == 0:
        return Outcome(0, crlf(f"\n{name}: No Scores found.\n"), [], False, run.files)
    rows = [(row_text(i + 1, data[i * ENTRY:(i + 1) * ENTRY]), False) for i in range(count)]
    out = "\n\t\t<title>\n\n" + HEADER + "\n\n" + "".join(r + "\n" for r, _ in rows) + "\n"
    return Outcome(0, crlf(out), rows, False, run.files)


def viewer_title(out: str) -> str | None:
    """The title line the viewer's output starts with, or None."""
    found = _TITLE.match(out)
    return found.group(1) if found else None


def with_title(expected: str, out: str) -> str:
    """A viewer outcome's output with the title the program printed in out
    put in for "<title>"; unchanged when the outcome has no title. out must
    have one: a line of its own naming the Top Ten."""
    if "<title>" not in expected:
        return expected
    title = viewer_title(out)
    assert title is not None, f"no title line: {out[:60]!r}"
    return expected.replace("<title>", title)


def after_prompt(out: str) -> str:
    """The shell's standard output from the slot prompt's end on: what
    Outcome.out holds for the shell."""
    assert SLOT_PROMPT in out, f"no slot prompt: {out[:80]!r}"
    return out.split(SLOT_PROMPT, 1)[1]


@dataclasses.dataclass(frozen=True)
class FileKeys:
    """Where the model's files lie in a folder: krt.cfg and the score file by
    their paths there, every other file (a slot) under its own name below
    slots. Paths take / or \\; with fold, names are DOS's, whose case does not
    count: they come out in capitals."""

    cfg: str = "KRT.CFG"
    sco: str = "KRT.SCO"
    slots: str = ""
    fold: bool = True

    def _norm(self, path: str) -> str:
        path = path.replace("\\", "/")
        return path.upper() if self.fold else path

    def key(self, path: str) -> str:
        """The model's key for a file in the folder."""
        name = self._norm(path)
        if name == self._norm(self.cfg):
            return "cfg"
        if name == self._norm(self.sco):
            return "sco"
        prefix = self._norm(self.slots)
        return name[len(prefix):] if prefix and name.startswith(prefix) else name

    def path(self, key: str) -> str:
        """Where the file of a model key lies in the folder."""
        if key in ("cfg", "sco"):
            return self._norm(getattr(self, key))
        return self._norm(self.slots + key)

    def to_model(self, files: dict[str, bytes]) -> dict[str, bytes]:
        return {self.key(name): data for name, data in files.items()}

    def to_folder(self, files: dict[str, bytes]) -> dict[str, bytes]:
        return {self.path(key): data for key, data in files.items()}


def command_words(words: dict[str, str]) -> str:
    """The stand-in game's command words (key=value) for standin_game's words."""
    return " ".join(f"{k}={v}" for k, v in words.items())


class Screen:
    """The text screen as the shell's direct console output leaves it:
    CR to column 0, LF down a row, wrap at the last column, scroll at row 24."""

    def __init__(self, fill: int = 0x0720, rows: int = 25, columns: int = 80):
        self.rows, self.columns = rows, columns
        self.cells = [fill] * (rows * columns)
        self.row = self.col = 0

    def put(self, text: str, attribute: int) -> None:
        for ch in text:
            down = False
            if ch == "\r":
                self.col = 0
            elif ch == "\n":
                down = True
            else:
                self.cells[self.row * self.columns + self.col] = attribute << 8 | ord(ch)
                self.col += 1
                if self.col == self.columns:
                    self.col, down = 0, True
            if down:
                if self.row == self.rows - 1:
                    self.cells = self.cells[self.columns:] + [attribute << 8 | 0x20] * self.columns
                else:
                    self.row += 1

    def show(self, outcome: Outcome, attribute: int) -> "Screen":
        """Writes the list rows of a shell outcome as the shell does."""
        normal, high = attribute & 0xF7, attribute | 0x08
        if outcome.new_best:
            self.put("\r\n" + NEW_BEST + "\r\n", high)
        for text, bright in outcome.rows:
            self.put(text + "\r\n", high if bright else normal)
        return self


def game_record(found: bytes | None, words: dict[str, str]) -> bytes | None:
    """The bytes the stand-in game writes to krt.cfg for its command words:
    the pilot it found (or a fresh one) with the fields given set, write=N
    bytes of it (65 unless told, at most 80); None for write=keep."""
    record = bytearray(80)
    if found is None:
        record[CFG_NAME:CFG_NAME + 6] = b"Rookie"
        record[CFG_LEVEL] = 1
    else:
        record[:min(len(found), RECORD)] = found[:RECORD]
    for key, value in words.items():
        if key == "name":
            text = value.replace("_", " ").encode("latin-1")
            record[CFG_NAME:CFG_NAME + CFG_NAME_LENGTH] = text[:CFG_NAME_LENGTH].ljust(CFG_NAME_LENGTH, b"\0")
        elif key == "score":
            struct.pack_into("<H", record, CFG_SCORE, int(value) & 0xFFFF)
        elif key in ("medals", "country", "level"):
            record[{"medals": CFG_MEDALS, "country": CFG_COUNTRY, "level": CFG_LEVEL}[key]] = int(value) & 0xFF
    write = words.get("write", str(RECORD))
    return None if write == "keep" else bytes(record[:min(int(write), 80)])


def standin_game(words: dict[str, str], media: Media = Media()):
    """The stand-in game's effect on the files, for the same words as its
    command tail: continues krt.cfg (or a fresh pilot), sets the fields given,
    writes write=N bytes of its record (65 unless told), or nothing for keep
    or when media refuses it the file (it creates the file anew each time)."""

    def play(files: dict[str, bytes], refused: set[str] = frozenset()) -> None:
        written = game_record(files.get("cfg"), words)
        blocked = ("cfg" in refused or "cfg" in media.write) if "cfg" in files else "cfg" in media.create
        if written is not None and not blocked:
            files["cfg"] = written

    return play


def split_arguments(text: str) -> list[str]:
    """A command tail as the programs split it: blanks and tabs part words,
    double quotes group them and go, a backslash before a quote gives a quote."""
    args, i = [], 0
    while True:
        while i < len(text) and text[i] in " \t":
            i += 1
        if i >= len(text):
            return args
        arg, quoted = "", False
        while i < len(text) and (quoted or text[i] not in " \t"):
            c = text[i]
            i += 1
            if c == "\\" and i < len(text) and text[i] == '"':
                arg += '"'
                i += 1
            elif c == '"':
                quoted = not quoted
            else:
                arg += c
        args.append(arg)


def build_tail(args: list[str]) -> str:
    """The game's tail: each word behind one blank, whole words while they fit in 126."""
    tail = ""
    for a in args:
        if len(tail) + 1 + len(a) > 126:
            break
        tail += " " + a
    return tail


def location(program_path: str, own_name: str) -> tuple[str, str]:
    """The program directory (ending in a backslash, or empty for the current
    one) and the base name: cut at the first dot, split at the backslash
    before it; a directory of dots alone ("." or "..", behind a drive or
    not) holds no cut; the current directory when the directory cannot take
    krt.sco within 64 characters."""
    if not program_path or len(program_path) > 128:
        return "", own_name
    parts = program_path.split("\\")
    cut, at = program_path, 0
    for k, part in enumerate(parts):
        name = part[2:] if k == 0 and part[1:2] == ":" else part
        if k < len(parts) - 1 and name and name.strip(".") == "":
            at += len(part) + 1
            continue
        if "." in part:
            cut = program_path[:at + part.index(".")]
            break
        at += len(part) + 1
    slash = cut.rfind("\\")
    directory, base = cut[:slash + 1], cut[slash + 1:][:8] or own_name
    if len(directory) + 7 > 64:
        directory = ""
    return directory, base
