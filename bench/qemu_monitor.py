"""QEMU's human monitor over a Unix socket, as the backends in QEMU drive
it: the text screen and the BIOS's cursor read out of guest memory, keys
typed as a PC keyboard sends them, floppies swapped."""

from __future__ import annotations

import pathlib
import socket
import time

PROMPT = b"(qemu) "
# The text screen of page 0, and the BIOS data area (the mode at 49h, the
# columns at 4Ah, the cursor of page 0 at 50h).
SCREEN, SCREEN_BYTES = 0xB8000, 4000
BDA, BDA_BYTES = 0x400, 0x100

# The keys of characters that need no Shift on a US keyboard, as sendkey
# names them, and the shifted characters by their unshifted key.
_PLAIN = {c: c for c in "abcdefghijklmnopqrstuvwxyz0123456789"}
_PLAIN.update({" ": "spc", "-": "minus", "=": "equal", "[": "bracket_left", "]": "bracket_right",
               ";": "semicolon", "'": "apostrophe", "`": "grave_accent", "\\": "backslash", ",": "comma",
               ".": "dot", "/": "slash"})
_SHIFTED = dict(zip('!@#$%^&*()_+{}:"~|<>?', "1234567890-=[];'`\\,./"))


def key_names(text: str) -> list[str]:
    """sendkey names for text typed on the keyboard: ~ is Enter, ^X a
    control key (^[ Esc), as the bench's KEYS helper reads them, and ^!
    Ctrl-Break, which no key stuffer can type; \\x the character x itself."""
    names = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "~":
            names.append("ret")
        elif c == "^" and i + 1 < len(text):
            i += 1
            names.append({"[": "esc", "!": "ctrl-pause"}.get(text[i], f"ctrl-{text[i].lower()}"))
        else:
            if c == "\\" and i + 1 < len(text):
                i += 1
                c = text[i]
            if c in _PLAIN:
                names.append(_PLAIN[c])
            elif c.lower() in _PLAIN and c.isalpha():
                names.append(f"shift-{c.lower()}")
            elif c in _SHIFTED:
                names.append(f"shift-{_PLAIN[_SHIFTED[c]]}")
            else:
                raise ValueError(f"no key types {c!r}")
        i += 1
    return names


class Monitor:
    """A session with the monitor at socket path; files it writes (memory
    dumps) land in folder, QEMU's working directory."""

    def __init__(self, path: pathlib.Path, folder: pathlib.Path, running, wait: float = 10.0):
        """running() tells whether QEMU still runs: until it has set up the
        socket, connecting is tried again."""
        self.folder = folder
        deadline = time.monotonic() + wait
        while True:
            self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                self.sock.connect(str(path))
                break
            except OSError:
                self.sock.close()
                if not running() or time.monotonic() > deadline:
                    raise
                time.sleep(0.01)
        self.sock.settimeout(wait)
        self._answer()

    def _answer(self) -> str:
        data = b""
        while not data.endswith(PROMPT):
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the monitor closed")
            data += chunk
        # The monitor echoes each command as line editing, up to the first
        # CR LF: its answer follows.
        text = data[:-len(PROMPT)].decode("latin-1")
        return text.split("\r\n", 1)[1].strip() if "\r\n" in text else ""

    def command(self, line: str) -> str:
        """Runs one monitor command; its answer (empty for most)."""
        self.sock.sendall(line.encode("latin-1") + b"\n")
        answer = self._answer()
        if answer:
            raise RuntimeError(f"monitor: {line}: {answer}")
        return answer

    def memory(self, address: int, size: int) -> bytes:
        # A file name without a slash: the monitor reads "/" as a division.
        name = "monitor.mem"
        self.command(f"pmemsave {address:#x} {size} {name}")
        return (self.folder / name).read_bytes()

    def screen(self) -> bytes:
        """The text screen as the bench's SCRDUMP writes it: mode, columns,
        cursor row and column, then 25 rows of cells."""
        bda = self.memory(BDA, BDA_BYTES)
        cells = self.memory(SCREEN, SCREEN_BYTES)
        return bytes([bda[0x49], bda[0x4A], bda[0x51], bda[0x50]]) + cells

    def type(self, text: str) -> None:
        for name in key_names(text):
            self.command(f"sendkey {name} 20")
            # Let the key go up before the next goes down.
            time.sleep(0.03)

    def change(self, drive: str, image: pathlib.Path, protected: bool = False) -> None:
        """Swaps the floppy in the block device named drive for image,
        write-protected or not."""
        self.command(f"change {drive} {image.name} raw {'read-only' if protected else 'read-write'}")

    def eject(self, drive: str) -> None:
        """Takes the floppy out of the block device named drive."""
        self.command(f"eject -f {drive}")

    def close(self) -> None:
        self.sock.close()
