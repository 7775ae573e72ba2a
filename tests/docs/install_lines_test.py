#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The README's install lines (its `apt-get install` lines) name every package the qeltra
package recommends or suggests in debian/control, so that a sysop who builds from the source
installs what the package would bring: the country file of BR P, say.

    install_lines_test.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path


def package_field(control, package, field):
    """The names in `field` of the stanza of `package` (alternatives and versions dropped)."""
    for stanza in re.split(r"\n\s*\n", control):
        if re.search(rf"^Package: {re.escape(package)}$", stanza, re.MULTILINE):
            found = re.search(rf"^{field}:(.*(?:\n .*)*)", stanza, re.MULTILINE)
            text = found.group(1) if found else ""
            return [re.sub(r"\(.*?\)|:\w+", "", name).strip()
                    for name in re.split(r"[,|\n]", text) if name.strip()]
    return None


def main():
    source = Path(sys.argv[1])
    control = (source / "debian" / "control").read_text()
    wanted = package_field(control, "qeltra", "Recommends")
    if wanted is None:
        print("debian/control: no stanza of the package qeltra")
        return 1
    wanted += package_field(control, "qeltra", "Suggests")
    named = set()
    for line in (source / "README.md").read_text().splitlines():
        if line.startswith("apt-get install "):
            named.update(line.split("#")[0].split()[2:])
    missing = [name for name in wanted if name not in named]
    if missing or not named:
        print(f"README.md: the install lines name {sorted(named)}, not {missing}")
        return 1
    print(f"README.md: the install lines name what qeltra recommends or suggests: {wanted}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
