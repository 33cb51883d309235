#!/usr/bin/env python3
"""Writes resources/Acknowledgements.json, the licences screen's list, from
the Debian copyright files of the libraries and fonts the programs use, and
the licence files of the fonts shipped in resources/fonts. Run it again when
a library is added; the result is committed."""
import json, os, sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Title shown, Debian package whose copyright file holds the licence.
PACKAGES = [
    ("SQLite", "libsqlite3-0"), ("ICU", "libicu72"), ("libcurl", "libcurl4"),
    ("JSON for Modern C++", "nlohmann-json3-dev"), ("Expat", "libexpat1"), ("zlib", "zlib1g"),
    ("libxlsxwriter", "libxlsxwriter4"), ("GNU libmicrohttpd", "libmicrohttpd12"),
    ("cairo", "libcairo2"), ("Pango", "libpango-1.0-0"), ("HarfBuzz", "libharfbuzz0b"),
    ("FreeType", "libfreetype6"), ("Fontconfig", "libfontconfig1"), ("Duktape", "libduktape207"),
    ("OpenSSL", "libssl3"), ("libjpeg-turbo", "libturbojpeg0"), ("libpng", "libpng16-16"),
    ("Noto fonts", "fonts-noto-core"), ("Noto Color Emoji", "fonts-noto-color-emoji"),
    ("DejaVu fonts", "fonts-dejavu-core"),
]
SHIPPED = [("Font Awesome Free", "resources/fonts/LICENSE-fontawesome-free.txt"),
           ("SIL Open Font License 1.1", "resources/fonts/OFL-1.1.txt")]

def without_comments(text):
    """The copyright file without its packagers' "Comment:" fields (notes on
    the packaging, not the licence), each with its continuation lines."""
    out, skipping = [], False
    for line in text.split("\n"):
        if line.startswith("Comment:"):
            skipping = True
            continue
        if skipping and line.startswith((" ", "\t")):
            continue
        skipping = False
        out.append(line)
    return "\n".join(out)

def main():
    entries = []
    for title, package in PACKAGES:
        path = "/usr/share/doc/%s/copyright" % package
        if not os.path.exists(path):
            sys.exit("missing " + path)
        text = open(path, encoding="utf-8", errors="replace").read()
        entries.append({"title": title, "text": without_comments(text)})
    for title, rel in SHIPPED:
        entries.append({"title": title, "text": open(os.path.join(ROOT, rel), encoding="utf-8").read()})
    out = os.path.join(ROOT, "resources", "Acknowledgements.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(entries, f, ensure_ascii=False, indent=1)
        f.write("\n")

main()
