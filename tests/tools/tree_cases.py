# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests of the tree checks of tools/ share: a small tree written out, and the verdict
on a check's run over it."""

from pathlib import Path


def write_tree(root, files):
    """Writes each file of `files` (a path from root: its text) below root."""
    for relative, content in files.items():
        path = Path(root, relative)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(content, encoding="utf-8")


def wrong(done, expected, passed):
    """What of a check's run is not as expected, or None. With nothing expected it must pass,
    saying `passed`; else fail with status 1, naming each expected place (file:line, a file or
    the check itself) with words of its reason on a line of its own, and no other file of src/."""
    if not expected:
        if done.returncode != 0 or done.stderr or passed not in done.stdout:
            return "it did not pass"
        return None
    if done.returncode != 1:
        return f"status {done.returncode}, not 1"
    lines = done.stderr.splitlines()
    missing = [f"{place}: ...{words}..." for place, words in expected
               if not any(line.startswith(f"{place}: ") and words in line for line in lines)]
    if missing:
        return f"nothing names {'; '.join(missing)}"
    named = [line for line in lines if line.startswith("src/")]
    if len(named) != sum(place.startswith("src/") for place, _ in expected):
        return "it names other places too"
    return None
