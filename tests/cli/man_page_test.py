#!/usr/bin/env python3
"""The man page and korvalen --help name the same options and exit statuses,
and the man page is well-formed for man(1).
Usage: man_page_test.py KORVALEN MAN_PAGE"""
import re
import shutil
import subprocess
import sys

korvalen, man_page = sys.argv[1], sys.argv[2]
usage = subprocess.run([korvalen, "--help"], capture_output=True, text=True, check=True).stdout
with open(man_page, encoding="utf-8") as file:
    page = file.read()
failures = []

in_help = set(re.findall(r"^  (--[a-z-]*)", usage, re.M))
in_page = {option.replace("\\-", "-") for option in re.findall(r"^\.BI? (\\-\\-[a-z\\-]*)", page, re.M)}
if in_help != in_page:
    failures.append(f"options only in --help: {sorted(in_help - in_page)}, only in the man page: {sorted(in_page - in_help)}")

statuses = set(re.findall(r"(?:Exit status: |, )(\d+) (?:at|when|for)", usage.replace("\n", " ")))
page_statuses = set(re.findall(r"^\.B (\d+)$", page.split(".SH EXIT STATUS")[1], re.M))
if statuses != page_statuses or not statuses:
    failures.append(f"exit statuses in --help {sorted(statuses)}, in the man page {sorted(page_statuses)}")

if shutil.which("groff"):
    rendered = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", man_page], capture_output=True, text=True)
    if rendered.returncode != 0 or rendered.stderr.strip():
        failures.append(f"groff warns: {rendered.stderr.strip()}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
