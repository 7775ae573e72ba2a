#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tools/check-function-length on small trees of its own, each made here: a function longer
than the limit fails, named by its file, the line of its head, its length and its head, however
its head is written and whatever it holds (blocks, lambdas); namespaces, classes, tables and
literals that hold braces, however long, are no function, and a file of only short functions
passes; a file whose braces do not pair up, and a folder that is not there, fail too.

    check_function_length_test.py CHECK_FUNCTION_LENGTH
"""

import subprocess
import sys
import tempfile
from pathlib import Path

from tree_cases import write_tree, wrong

LIMIT = 60


def body(lines, indent="    "):
    """`lines` lines of statements."""
    return "".join(f"{indent}total += {n};\n" for n in range(lines))


def function(head, lines):
    """A function of `lines` lines from its head to its closing brace, the head on one line."""
    return f"{head} {{\n{body(lines - 2)}}}\n"


def short_functions(count):
    return "".join(function(f"int step_{n}(int total)", 5) for n in range(count))


# Literals and comments that hold braces, quotes and digit separators; read as code, they would
# leave a brace open or close one too soon.
TRICKY = r'''int tricky(int total) {
    const char* open = "{ \" {";
    const char close = '}';
    const char quote = '\'';
    const char* raw = R"delimiter(} )" { )delimiter";
    const char* plain_raw = R"(}})";
    const long many[] = {60'000};
    constexpr long more = 0x1'F + 1'000'000 + 1.5e-3;
    // } {
    /* { } } */
    return total + open[0] + close + quote + raw[0] + plain_raw[0] + static_cast<int>(many[0]);
}
'''

LONG_NAMESPACE = ("namespace outer {\nnamespace {\n" + short_functions(8) +
                  "}  // namespace\n}  // namespace outer\n")

LONG_CLASS = ("class Table {\n  public:\n"
              "    explicit Table(int size) : size_{size}, rows_(size) {}\n"
              + "".join(f"    int row_{n}() const {{ return size_ + {n}; }}\n" for n in range(70))
              + "  private:\n    int size_;\n    int rows_;\n};\n")

LONG_ALIGNED = ("struct alignas(16) {\n" + "".join(f"    int field_{n} = {n};\n" for n in range(70))
                + "} block;\n")

LONG_TABLE = ("struct Case {\n    const char* name;\n    int value;\n};\n"
              "const Case CASES[] = {\n"
              + "".join(f'    {{"case {n} }}", {n}}},\n' for n in range(70)) + "};\n")

# Preprocessor lines that hold braces, and a short function with a lambda and blocks in it.
IN_A_FUNCTION = ("#include <algorithm>\n#define BRACE {\n"
                 "#define OPEN_BLOCK(name) \\\n    if (name) {\n"
                 "int counted(int total) {\n"
                 "    const auto add = [&](int n) {\n        total += n;\n    };\n"
                 "    if (total > 0) {\n        add(1);\n    } else {\n        add(2);\n    }\n"
                 "    return total;\n}\n")

# A function of exactly the limit, each part that may make the count go wrong in it.
AT_LIMIT = ("template <typename T = int>\nT at_limit(T total,\n           T other) {\n"
            + body(LIMIT - 4) + "}\n")

# Each case: its files (path: text), the folders it gives the tool, and the failures expected,
# each the place (file:line) and words of its line; no failures: it passes.
CASES = [
    ("short functions in long namespaces, classes and tables, tricky literals, lambdas",
     {"src/a/long.cpp": TRICKY + LONG_NAMESPACE + LONG_CLASS + LONG_ALIGNED + LONG_TABLE
                        + IN_A_FUNCTION + AT_LIMIT,
      "src/a/long.h": "#pragma once\n" + LONG_CLASS.replace("Table", "Header")},
     ["src/a"], []),
    ("a function one line over the limit",
     {"src/a/one.cpp": short_functions(2) + function("void too_long(int total)", LIMIT + 1)},
     ["src/a"], [("src/a/one.cpp:11", f"{LIMIT + 1} lines: void too_long(int total)")]),
    ("the head counts from its template line, over several lines, after an access label",
     {"src/a/head.h": "struct Holder {\n  public:\n    template <typename T = int>\n"
                      "    static T spread(T total,\n                    T other) {\n"
                      + body(LIMIT - 3, " " * 8) + "    }\n};\n"},
     ["src/a"],
     [("src/a/head.h:3", f"{LIMIT + 1} lines: template <typename T = int> static T spread(")]),
    ("in namespaces, named and not, in a class in one, and in an extern \"C\" block",
     {"src/a/nested.cpp": "namespace outer::inner {\nnamespace {\n"
                          + function("int hidden(int total)", LIMIT + 1)
                          + "}  // namespace\nclass Inside final : public Base {\n"
                          + function("    int method(int total) override", LIMIT + 2)
                          + "};\n}  // namespace outer::inner\nextern \"C\" {\n"
                          + function("int exported(int total)", LIMIT + 3) + "}\n"},
     ["src/a"], [("src/a/nested.cpp:3", f"{LIMIT + 1} lines: int hidden(int total)"),
                 (f"src/a/nested.cpp:{LIMIT + 6}", f"{LIMIT + 2} lines: int method("),
                 (f"src/a/nested.cpp:{2 * LIMIT + 11}", f"{LIMIT + 3} lines: int exported(")]),
    ("a long lambda, a long block and the handlers of a try count in the function that holds "
     "them",
     {"src/a/inner.cpp": "void outer(int total) {\n    const auto run = [&] {\n"
                         + body(LIMIT, " " * 8) + "    };\n    if (total > 0) {\n"
                         + body(5, " " * 8) + "    }\n}\n",
      "src/a/guarded.cpp": "int guarded(int total) try {\n" + body(30)
                           + "} catch (const Error&) {\n" + body(25)
                           + "} catch (...) {\n" + body(5) + "}\n" + short_functions(1)},
     ["src/a"], [("src/a/inner.cpp:1", f"{LIMIT + 11} lines: void outer(int total)"),
                 ("src/a/guarded.cpp:1", f"{LIMIT + 4} lines: int guarded(int total) try")]),
    ("a constructor with its members in braces, a member function, an operator, lambdas in a "
     "table, in a variable and in a call",
     {"src/a/members.cpp": "Box::Box(int size)\n"
                           "    : size_{size}, name_{\"{\"},\n"
                           "      check_{[=](int n) { return n + size; }} {\n"
                           + body(LIMIT - 3) + "}\n"
                           + function("int Box::size() const noexcept", LIMIT + 2)
                           + function("Box& Box::operator=(const Box& other)", LIMIT + 3)
                           + "const Handler HANDLERS[] = {\n    {\"run\", [](int total) {\n"
                           + body(LIMIT, " " * 8) + "     }},\n};\n"
                           + "const auto handler = [](int total) mutable -> int {\n"
                           + body(LIMIT) + "};\n"
                           + "REGISTER(handler, [](int total) {\n" + body(LIMIT + 1) + "});\n"},
     ["src/a"],
     [("src/a/members.cpp:1",
       f"{LIMIT + 1} lines: Box::Box(int size) : size_{{size}}, name_{{\"{{\"}}, check_{{[=]"),
      (f"src/a/members.cpp:{LIMIT + 2}", f"{LIMIT + 2} lines: int Box::size() const noexcept"),
      (f"src/a/members.cpp:{2 * LIMIT + 4}", f"{LIMIT + 3} lines: Box& Box::operator=("),
      (f"src/a/members.cpp:{3 * LIMIT + 8}", f"{LIMIT + 2} lines: [](int total)"),
      (f"src/a/members.cpp:{4 * LIMIT + 11}", f"{LIMIT + 2} lines: [](int total) mutable -> int"),
      (f"src/a/members.cpp:{5 * LIMIT + 13}", f"{LIMIT + 3} lines: [](int total)")]),
    ("every folder given is checked, subfolders too",
     {"src/a/fine.cpp": short_functions(3),
      "src/b/deep/long.cpp": function("static int deep(int total)", LIMIT + 5)},
     ["src/a", "src/b"], [("src/b/deep/long.cpp:1", f"{LIMIT + 5} lines: static int deep(")]),
    ("braces that do not pair up",
     {"src/a/open.cpp": "void left_open(int total) {\n" + body(3) + short_functions(1),
      "src/a/closed.cpp": short_functions(1) + "}\n"},
     ["src/a"], [("src/a/closed.cpp:6", "cannot be measured: a closing brace with no opening"),
                 ("src/a/open.cpp:1", "cannot be measured: its body's brace is never closed")]),
]


def run_case(check, files, folders):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return subprocess.run([sys.executable, "-B", check, *folders], cwd=root,
                              capture_output=True, text=True, check=False)


def main():
    check = str(Path(sys.argv[1]).resolve())  # the cases run in trees of their own
    failures = 0
    for name, files, folders, expected in CASES:
        done = run_case(check, files, folders)
        problem = wrong(done, expected, "no function over")
        if problem is not None:
            failures += 1
            print(f"{name}: {problem}\n  stdout: {done.stdout!r}\n  stderr: {done.stderr!r}")
    done = run_case(check, {"src/a/fine.cpp": short_functions(1)}, ["src/a", "src/missing"])
    if done.returncode == 0 or "src/missing is no folder" not in done.stderr:
        failures += 1
        print(f"a folder that is not there: it did not fail naming it\n  {done!r}")
    if failures:
        sys.exit(f"check_function_length_test: {failures} case(s) failed")
    print(f"check_function_length_test: {len(CASES) + 1} cases as expected")


if __name__ == "__main__":
    main()
