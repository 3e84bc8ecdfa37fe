"""Reads an archive with Python's zipfile: every entry's CRC, then each named entry's bytes
against the file that holds the expected bytes.

usage: check_zip.py ARCHIVE [NAME EXPECTED_FILE]...
"""
import sys
import zipfile

CHUNK = 1 << 20


def same_bytes(archive, name, expected_path):
    with archive.open(name) as got, open(expected_path, "rb") as expected:
        offset = 0
        while True:
            a = got.read(CHUNK)
            b = expected.read(CHUNK)
            if a != b:
                for i, (x, y) in enumerate(zip(a, b)):
                    if x != y:
                        return f"{name}: bytes differ at offset {offset + i}"
                return f"{name}: {offset + len(a)} bytes extracted, {offset + len(b)} expected"
            if not a:
                return None
            offset += len(a)


def main():
    path, pairs = sys.argv[1], sys.argv[2:]
    problems = []
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            problems.append(f"testzip: first bad entry {bad}")
        names = archive.namelist()
        for name, expected_path in zip(pairs[0::2], pairs[1::2]):
            if name not in names:
                problems.append(f"{name}: not in the archive, which lists {names}")
                continue
            problem = same_bytes(archive, name, expected_path)
            if problem:
                problems.append(problem)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
