#!/usr/bin/env python3
"""Prints "passed failed skipped" for a JUnit XML file; a missing or broken file counts one failure."""
import sys
import xml.etree.ElementTree as ET

def main(path: str) -> None:
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        print(0, 1, 0)
        return
    passed = failed = skipped = 0
    for case in root.iter("testcase"):
        tags = {child.tag for child in case}
        status = case.get("status", "")
        if "failure" in tags or "error" in tags or status == "fail":
            failed += 1
        elif "skipped" in tags or status in ("notrun", "disabled"):
            skipped += 1
        else:
            passed += 1
    print(passed, failed, skipped)

main(sys.argv[1])
