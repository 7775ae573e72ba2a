# SPDX-License-Identifier: GPL-3.0-or-later
"""The Markdown that the generated pages share (docs/guide.md by tools/make-guide,
docs/performance.md by bench/run): prose wrapped at 100 columns, list items, headings, code
blocks and tables. Loaded by path: the scripts put this folder first on sys.path."""

import re
import textwrap

WIDTH = 100
_KEEP = "\x00"


def _wrapped(text, first, rest):
    """Text on lines of at most WIDTH columns, never broken inside `code`."""
    text = re.sub(r"`[^`]*`", lambda code: code.group(0).replace(" ", _KEEP),
                  " ".join(text.split()))
    wrapped = textwrap.fill(text, width=WIDTH, initial_indent=first, subsequent_indent=rest,
                            break_long_words=False, break_on_hyphens=False)
    return wrapped.replace(_KEEP, " ") + "\n"


def paragraph(text):
    """Prose wrapped at 100 columns, never inside `code`."""
    return _wrapped(text, "", "")


def item(text):
    """A list item, wrapped as a paragraph, its further lines indented under its text."""
    return _wrapped(text, "- ", "  ")


def heading(title, level=2):
    return f"{'#' * level} {title}\n"


def code_block(text):
    return f"```\n{text}\n```\n"


def table(header, rows, align=""):
    """A table: the header cells, then a list of rows of cells. `align` has a letter per column,
    "r" for a right-aligned one; any other column is left as Markdown leaves it."""
    rule = ["---:" if align[i:i + 1] == "r" else "---" for i in range(len(header))]
    lines = [header, None, *rows]
    return "".join("|" + "|".join(rule) + "|\n" if cells is None else
                   "| " + " | ".join(str(cell) for cell in cells) + " |\n" for cells in lines)


def anchor(title):
    """The anchor that GitHub-flavoured markdown gives a heading."""
    text = re.sub(r"[^\w\- ]", "", title.lower())
    return text.replace(" ", "-")
