#!/usr/bin/env python3
"""Checks that the user guide shows its examples exactly.

docs/guide.md and docs/guide/*.md mark every quoted example with an HTML
comment followed by a fenced block:

    <!-- program NN-topic -->      docs/examples/NN-topic.kvl
    <!-- input NN-topic -->        tests/guide/NN-topic.in
    <!-- output NN-topic -->       tests/guide/NN-topic.out without the six banner lines
    <!-- output-full NN-topic -->  tests/guide/NN-topic.out
    <!-- stderr NN-topic -->       tests/guide/NN-topic.err
    <!-- aout NN-topic -->         tests/guide/NN-topic.aout, CR LF shown as LF

A file that does not end in a line end is shown with one added. Every
example under docs/examples/ must be shown with its program and its output.
Prints the differences and exits with status 1 when something does not match.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BANNER_LINES = 6
MARK = re.compile(r'<!-- (program|input|output|output-full|stderr|aout) ([0-9A-Za-z-]+) -->\n```\n(.*?)```', re.S)


def expected(kind, name):
    program = ROOT / 'docs' / 'examples' / (name + '.kvl')
    expect = ROOT / 'tests' / 'guide' / name
    suffix = {'program': None, 'input': '.in', 'output': '.out', 'output-full': '.out',
              'stderr': '.err', 'aout': '.aout'}[kind]
    path = program if suffix is None else pathlib.Path(str(expect) + suffix)
    text = path.read_bytes().decode('utf-8')
    if kind == 'output':
        text = ''.join(text.splitlines(keepends=True)[BANNER_LINES:])
    if kind == 'aout':
        text = text.replace('\r\n', '\n')
    if not text.endswith('\n'):
        text += '\n'
    return text


def main():
    failures = 0
    shown = {}
    pages = [ROOT / 'docs' / 'guide.md'] + sorted((ROOT / 'docs' / 'guide').glob('*.md'))
    for page in pages:
        for kind, name, block in MARK.findall(page.read_text(encoding='utf-8')):
            shown.setdefault(name, set()).add(kind)
            try:
                want = expected(kind, name)
            except OSError as error:
                print(f'{page.name}: {kind} {name}: {error}')
                failures += 1
                continue
            if block != want:
                print(f'{page.name}: {kind} {name} differs from the file')
                failures += 1
    for program in sorted((ROOT / 'docs' / 'examples').glob('*.kvl')):
        kinds = shown.get(program.stem, set())
        if 'program' not in kinds or not kinds & {'output', 'output-full'}:
            print(f'{program.name} is not shown with its program and its output')
            failures += 1
    if failures:
        sys.exit(1)
    print('the guide shows every example exactly')


main()
