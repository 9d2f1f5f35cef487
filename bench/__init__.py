"""The DOS bench: runs the real .EXE files in DOS, headless, and reads back
what they did. The tests (tests/e2e, tests/web), the tools (tools/) and
the demo use it alike.

- scenario.py: what one run starts with and does (Scenario), what it left
  (Result), and run(scenario, backend), re-exported here;
- backends.py: the DOSes and everything that differs between them, each run
  by a runner of its own: dosbox.py (DOSBox 0.74), dosboxx.py with
  dosboxx_run.js and engine.py (DOSBox-X in Node), freedos.py and
  msdos4.py (the FreeDOS kernel and MS-DOS 4.00 in QEMU), which share
  qemu_machine.py with hard_disk.py and qemu_monitor.py;
- fat.py and fat_tree.py: FAT disk images, made and read back;
- status.py: the batch lines that write each run's exit status, and their reading;
- dos/: the DOS programs the bench puts on C: (the stand-in game KRT.EXE,
  screen dumps, key stuffers, video setup, ENVRUN, DISKWAIT, POWEROFF).
"""

from .scenario import (BUILD, DIST, BENCHBIN, TESTBIN, ROOT, Hang, Result, Scenario, Screen, ScreenAction,
                       backend_names, batch_file, cfg_seen, game_log, host_path, program, run, symbols)
from .status import Status, ladder, status_of

__all__ = ["BUILD", "DIST", "BENCHBIN", "TESTBIN", "ROOT", "Hang", "Result", "Scenario", "Screen",
           "ScreenAction", "Status", "backend_names", "batch_file", "cfg_seen", "game_log", "host_path", "ladder",
           "program", "run", "status_of", "symbols"]
