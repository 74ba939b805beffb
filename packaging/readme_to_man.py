#!/usr/bin/env python3
"""Writes the kelvane-cli(1) man page from the README's "kelvane-cli(1)" section.

The README holds the page's only text; this turns its small Markdown subset
(bold section names, indented code blocks, "- " lists, `code` and **bold**)
into roff.
Usage: readme_to_man.py README.md VERSION OUTPUT
"""
import re
import sys

HEADING = "## kelvane-cli(1)"
SECTION_START = re.compile(r"^\*\*([A-Z][A-Z ]*)\*\*(?:\s+—\s+(.*))?$")


def section_lines(readme):
    lines = readme.splitlines()
    try:
        start = lines.index(HEADING) + 1
    except ValueError:
        sys.exit(f'readme_to_man: no "{HEADING}" section in the README')
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    return lines[start:end]


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text.replace("—", "\\(em").replace("…", "...")


def inline(text):
    # Code and bold become bold; everything else is plain text.
    parts = re.split(r"(`[^`]*`|\*\*[^*]+\*\*)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("\\fB" + escape(part[1:-1]) + "\\fR")
        elif part.startswith("**") and part.endswith("**") and len(part) >= 4:
            out.append("\\fB" + escape(part[2:-2]) + "\\fR")
        else:
            out.append(escape(part))
    line = "".join(out)
    # A line that starts with a dot or an apostrophe would be read as a request.
    return "\\&" + line if line[:1] in (".", "'") else line


def name_line(text):
    # "`kelvane-cli`: what it is" -> "kelvane-cli \- what it is"
    match = re.match(r"`([^`]+)`:\s*(.*)", text)
    if not match:
        return inline(text)
    return escape(match.group(1)) + " \\- " + inline(match.group(2))


def paragraphs(lines):
    """Yields ("section", name, first text), ("code", lines), ("item", text) and ("text", text)."""
    block = []
    kind = None

    def flush():
        nonlocal block, kind
        if block:
            yield (kind, block)
        block, kind = [], None

    for line in lines:
        if not line.strip():
            yield from flush()
            continue
        if line.startswith("    "):
            if kind != "code":
                yield from flush()
                kind = "code"
            block.append(line[4:])
            continue
        if kind == "code":
            yield from flush()
        match = SECTION_START.match(line.strip())
        if match:
            yield from flush()
            kind = "section"
            block = [match.group(1), match.group(2) or ""]
            continue
        if line.startswith("- "):
            yield from flush()
            kind = "item"
            block = [line[2:]]
            continue
        if kind is None:
            kind = "text"
        if kind == "section" and block[1] == "":
            block[1] = line.strip()
        else:
            block.append(line.strip())
    yield from flush()


def to_roff(lines, version):
    out = [
        '.TH KELVANE\\-CLI 1 "" "Kelvane! %s" "User Commands"' % version,
    ]
    section = None
    for kind, block in paragraphs(lines):
        if kind == "section":
            section = block[0]
            out.append(".SH " + section)
            text = " ".join(part for part in block[1:] if part)
            if text:
                out.append(name_line(text) if section == "NAME" else inline(text))
        elif kind == "code":
            code = [inline(line) if line else "" for line in block]
            out += [".PP", ".nf", ".RS 4"] + code + [".RE", ".fi"]
        elif kind == "item":
            out += [".IP \\(bu 2", inline(" ".join(block))]
        else:
            out += [".PP", inline(" ".join(block))]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: readme_to_man.py README.md VERSION OUTPUT")
    with open(sys.argv[1], encoding="utf-8") as readme:
        page = to_roff(section_lines(readme.read()), sys.argv[2])
    with open(sys.argv[3], "w", encoding="utf-8") as output:
        output.write(page)


if __name__ == "__main__":
    main()
