"""The README's picture of the web page: the page in headless Chromium right
after a first game, the list on its screen.

    python3 -m tests.web.picture OUT.PNG
"""

from __future__ import annotations

import pathlib
import sys
import tempfile

from . import visits_run


def main(argv: list[str]) -> int:
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    out = pathlib.Path(argv[0]).resolve()
    with tempfile.TemporaryDirectory(prefix="krt-web-") as tmp:
        visits_run.run(pathlib.Path(tmp), screenshot=out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
