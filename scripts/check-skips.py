#!/usr/bin/env python3
"""Lists every case a test run skipped, with its reason, and fails on a skip
that the list of allowed skips does not name.

usage: check-skips.py [--user root|other] ALLOWED LOG...

ALLOWED holds one allowed skip a line: "Class::function[(row)] | when | reason",
the row a shell-style pattern ("*" for any text; no row: every row), when
"always", "as root" or "not as root" (the user the tests ran as: this script's
own unless --user says it). LOG is the log ctest writes
(BUILD/Testing/Temporary/LastTest.log), read for Qt Test's "SKIP   :" lines.

Exit code: 0 when every skip is allowed, 1 when one is not, 2 when ALLOWED or a
LOG cannot be read.
"""

import fnmatch
import os
import re
import sys

WHEN = ("always", "as root", "not as root")

# "SKIP   : TestClass::function(row) reason"; the row ends at the first ")"
# followed by a blank or the end of the line.
SKIP_LINE = re.compile(r"^SKIP\s*:\s*(\w+::\w+)\((.*?)\)(?: (.*))?$")
# "12/41 Test: tst_x": the ctest test whose output follows.
TEST_LINE = re.compile(r"^\d+/\d+ Test: (\S+)$")
ALLOWED_NAME = re.compile(r"^(\w+::\w+)(?:\((.*)\))?$")


def fail(message):
    print(f"check-skips: {message}", file=sys.stderr)
    sys.exit(2)


class Allowed:
    def __init__(self, function, row, when, reason, where):
        self.function = function
        self.row = row  # None: every row
        self.when = when
        self.reason = reason
        self.where = where

    def allows(self, function, row, as_root):
        if self.when == "as root" and not as_root:
            return False
        if self.when == "not as root" and as_root:
            return False
        if function != self.function:
            return False
        return self.row is None or fnmatch.fnmatchcase(row, self.row)


def read_allowed(path):
    """The allowed skips of `path`; exits with 2 on a line it cannot read."""
    allowed = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, start=1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            where = f"{path}:{number}"
            fields = [field.strip() for field in text.split("|", 2)]
            name = ALLOWED_NAME.match(fields[0])
            if len(fields) != 3 or not name or fields[1] not in WHEN or not fields[2]:
                fail(f"{where}: not \"Class::function[(row)] | when | reason\" "
                         f"with when one of {', '.join(WHEN)}: {text}")
            allowed.append(Allowed(name.group(1), name.group(2), fields[1], fields[2], where))
    return allowed


def read_skips(path):
    """(ctest test, Class::function, row, reason) for every skip in the log."""
    skips = []
    test = "?"
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            started = TEST_LINE.match(line)
            if started:
                test = started.group(1)
                continue
            skip = SKIP_LINE.match(line)
            if skip:
                skips.append((test, skip.group(1), skip.group(2), skip.group(3) or ""))
    return skips


def main(arguments):
    as_root = os.geteuid() == 0
    if arguments[:1] == ["--user"] and len(arguments) > 1 and arguments[1] in ("root", "other"):
        as_root = arguments[1] == "root"
        arguments = arguments[2:]
    if len(arguments) < 2 or arguments[0].startswith("-"):
        fail(__doc__.split("\n\n")[1])
    try:
        allowed = read_allowed(arguments[0])
        skips = [skip for log in arguments[1:] for skip in read_skips(log)]
    except OSError as error:
        fail(f"{error.filename}: {error.strerror}")

    refused = 0
    for test, function, row, reason in skips:
        case = f"{function}({row})"
        match = next((a for a in allowed if a.allows(function, row, as_root)), None)
        if match:
            print(f"skipped, allowed by {match.where}: {test}: {case}: {reason}")
        else:
            refused += 1
            print(f"SKIPPED, NOT ALLOWED: {test}: {case}: {reason}")
    user = "root" if as_root else "a user other than root"
    print(f"{len(skips)} skipped cases as {user}, {refused} not in {arguments[0]}")
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
