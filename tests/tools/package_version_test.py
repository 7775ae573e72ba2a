#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tools/package-version on small git trees of its own: the version of a tree at the release's
tag, after it, before any tag, without git and inside another checkout, each compared by dpkg
with the release and the releases around it; a later commit's version sorts after an earlier
one's; the changelog entry of a snapshot names its version and is dated by the commit.

    package_version_test.py TOOL
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

CHANGELOG = """qeltra (2.13.0-1) unstable; urgency=medium

  * First release.

 -- The Qeltra developers <qeltra@example.org>  Sat, 02 Jan 2027 10:00:00 +0000
"""
# The commits' dates, each day one later: a snapshot's version carries its commit's day.
DAYS = ["2027-01-03", "2027-01-04", "2027-01-05"]


def run(args, cwd, env=None):
    done = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, args))}: {done.stderr.strip()}")
    return done.stdout.strip()


def sorts(first, relation, second):
    return subprocess.run(["dpkg", "--compare-versions", first, relation, second],
                          check=False).returncode == 0


def commit(tree, day):
    env = dict(os.environ, GIT_AUTHOR_DATE=f"{day}T12:00:00Z",
               GIT_COMMITTER_DATE=f"{day}T12:00:00Z")
    with open(tree / "file", "a", encoding="utf-8") as changed:
        changed.write(day + "\n")
    run(["git", "add", "file"], tree)
    run(["git", "commit", "-q", "-m", day], tree, env)
    return run(["git", "rev-parse", "HEAD"], tree)


def make_tree(scratch):
    tree = scratch / "tree"
    (tree / "debian").mkdir(parents=True)
    (tree / "debian" / "changelog").write_text(CHANGELOG, encoding="utf-8")
    run(["git", "init", "-q"], tree)
    run(["git", "config", "user.email", "test@example.org"], tree)
    run(["git", "config", "user.name", "Test"], tree)
    run(["git", "add", "debian/changelog"], tree)
    return tree


def main():
    tool = str(Path(sys.argv[1]).resolve())
    for program, package in (("git", "git"), ("dpkg", "dpkg"), ("dpkg-parsechangelog", "dpkg-dev")):
        if shutil.which(program) is None:
            print(f"skipped: {program} is not installed (Debian package {package})")
            return 77
    problems = []

    def version(tree, *options):
        return run(["bash", tool, *options, str(tree)], tree)

    def check(case, got, expected, before, after):
        """The version of a case: the expected one; sorting after BEFORE and before AFTER."""
        if got != expected:
            problems.append(f"{case}: {got}, not {expected}")
        if not sorts(got, ">>", before) or not sorts(got, "<<", after):
            problems.append(f"{case}: {got} does not sort after {before} and before {after}")

    with tempfile.TemporaryDirectory() as name:
        scratch = Path(name)
        tree = make_tree(scratch)
        first = commit(tree, DAYS[0])
        day = DAYS[0].replace("-", "")
        # No tag: the packages of V-R were built from earlier commits, so a commit sorts after
        # them and before the next release.
        check("without a tag", version(tree), f"2.13.0+git{day}.1.{first[:7]}-1", "2.13.0-1",
              "2.13.1-1")
        run(["git", "tag", "v2.13.0"], tree)
        # Each row: the case, the Debian version, the releases it sorts between.
        check("at the tag", version(tree), "2.13.0-1", "2.12.9-1", "2.13.0-2")
        check("at the tag, upstream", version(tree, "--upstream"), "2.13.0", "2.12.9", "2.13.1")
        snapshots = []
        for count, when in enumerate(DAYS[1:], start=1):
            head = commit(tree, when)
            day = when.replace("-", "")
            snapshot = version(tree)
            check(f"{count} after the tag", snapshot, f"2.13.0+git{day}.{count}.{head[:7]}-1",
                  "2.13.0-1", "2.13.1-1")
            check(f"{count} after the tag, against the next minor", snapshot, snapshot,
                  "2.13.0-1", "2.14.0-1")
            check(f"{count} after the tag, upstream", version(tree, "--upstream"),
                  f"2.13.0+git{day}.{count}.{head[:7]}", "2.13.0", "2.13.1")
            snapshots.append(snapshot)
        if not sorts(snapshots[1], ">>", snapshots[0]):
            problems.append(f"the later commit's {snapshots[1]} does not sort after {snapshots[0]}")
        if version(tree) != snapshots[-1]:
            problems.append("two runs on one commit give different versions")

        # The snapshot's changelog entry, in a copy without git, as `make package` makes one.
        copy = scratch / "copy"
        shutil.copytree(tree, copy, ignore=shutil.ignore_patterns(".git"))
        run(["bash", tool, "--changelog", str(tree), str(copy)], tree)
        entry = copy / "debian" / "changelog"
        fields = {field: run(["dpkg-parsechangelog", "-l", str(entry), "-S", field], copy)
                  for field in ("Version", "Timestamp", "Distribution")}
        committed = run(["git", "log", "-1", "--format=%ct"], tree)
        if fields != {"Version": snapshots[-1], "Timestamp": committed,
                      "Distribution": "unstable"}:
            problems.append(f"the snapshot's entry is {fields}, not of {snapshots[-1]} dated "
                            f"{committed} for unstable")
        if CHANGELOG not in entry.read_text(encoding="utf-8"):
            problems.append("the snapshot's entry does not keep the changelog below it")
        # Without git (a source tarball) and inside another checkout (the release's folders),
        # the release's version; the entry of a release is none.
        tarball = scratch / "tarball"
        shutil.copytree(tree, tarball, ignore=shutil.ignore_patterns(".git"))
        check("without git", version(tarball), "2.13.0-1", "2.12.9-1", "2.13.0-2")
        inner = tree / "build" / "unpacked"
        shutil.copytree(copy, inner)
        (inner / "debian" / "changelog").write_text(CHANGELOG, encoding="utf-8")
        check("inside another checkout", version(inner), "2.13.0-1", "2.12.9-1", "2.13.0-2")
        run(["bash", tool, "--changelog", str(inner), str(inner)], inner)
        if (inner / "debian" / "changelog").read_text(encoding="utf-8") != CHANGELOG:
            problems.append("a release's changelog was changed")

    for problem in problems:
        print(f"package-version: {problem}", file=sys.stderr)
    if problems:
        return 1
    print("package-version: the release at its tag and without git, snapshots between releases")
    return 0


if __name__ == "__main__":
    sys.exit(main())
