"""python3 -m bench: the names of every backend, ';'-separated, for the
build (one CTest entry each); with --missing, each backend that cannot run
here, and why, for script/test; with --lacks, each backend and what it
cannot do, with the reason."""

import sys

from .backends import TABLE

if sys.argv[1:] == ["--missing"]:
    for backend in TABLE.values():
        why = backend.module().missing()
        if why:
            print(f"{backend.title} will not run (its e2e_{backend.name}_ entries: not run): {why}")
elif sys.argv[1:] == ["--lacks"]:
    for backend in TABLE.values():
        print(f"{backend.name} ({backend.title}):")
        for need, why in backend.lacks.items():
            print(f"  no {need}: {why}")
else:
    print(";".join(TABLE))
