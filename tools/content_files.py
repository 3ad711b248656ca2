"""Writing, or checking, the content files a generator tool makes.

Each generator (gen_menu_scenes.py, gen_shop_scenes.py, gen_item_models.py) hands `run` the
files it makes as (path under content/, text) pairs (bytes for a binary file such as a model's
.bin buffer) and its command line:

    [--check] [content-dir]
      content-dir  defaults to content/ next to the tools folder
      --check      compare instead of writing; exit status 1 when a file differs
"""

import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent


def run(argv, files):
    """Writes each file (or, with --check, compares it); returns the exit status."""
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    content = pathlib.Path(args[0]) if args else ROOT / "content"
    differs = False
    for relative, text in files:
        out = content / relative
        binary = isinstance(text, bytes)
        if check:
            old = None
            if out.exists():
                old = out.read_bytes() if binary else out.read_text(encoding="utf-8")
            if old != text:
                print(f"{out} differs from what the tool writes")
                differs = True
        else:
            out.parent.mkdir(parents=True, exist_ok=True)
            if binary:
                out.write_bytes(text)
            else:
                out.write_text(text, encoding="utf-8")
    return 1 if differs else 0
