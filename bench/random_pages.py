#!/usr/bin/env python3
"""Writes deterministic random pages that mix every feature the engine reads
(styles, flex, inline blocks, links, odd text and numbers), for comparing the
output of two builds byte for byte. Usage: random_pages.py DIR COUNT"""
import os
import random
import sys

TAGS = ["div", "p", "span", "a", "b", "em", "img", "section", "h1", "h2", "ul", "li",
        "button", "input", "table", "td", "br", "pre", "code", "label", "strong"]
WORDS = ["lorem", "ipsum", "a/b", "x\"y", "back\\slash", "tab\there", "line\nbreak",
         "\u0001ctl\u001b", "\u007f", "\u2028sep\u2029", "浏览器", "排版引擎", "Ünïcödé",
         "😀emoji", "１２３", "&amp;", "&lt;tag&gt;", "   ", "\r\n", "-", ",", "word42",
         "\u00a0nbsp", "\u3000ideo", "ﬁ"]
COLORS = ["red", "#abc", "#a1b2c3", "rgb(1, 2, 3)", "black", "white", "transparent",
          "#ffffff", "blue", "rebeccapurple", "#12345"]
LENGTHS = ["0", "1px", "2.675px", "10.125px", "10.375px", "-12.5px", "33.333%", "50%",
           "1.5em", "auto", "0.004px", "-0.004px", "123456789px", "1e10px", "3.999px",
           "100000000000px", "0.1px", "7px", "1000000000px", "-0.5px"]
FAMILIES = ["serif", "\"Times New Roman\", serif", "monospace",
            "a very long font family name that does not fit in small strings, sans-serif",
            "'quoted\\'name'", "system-ui"]


def style(rng):
    props = []
    for _ in range(rng.randint(0, 6)):
        k = rng.choice([
            "display", "color", "background", "background-color", "font-size", "font-weight",
            "font-family", "text-align", "text-decoration", "width", "height", "min-width",
            "max-width", "min-height", "max-height", "margin", "margin-left", "margin-top",
            "padding", "padding-right", "border", "border-width", "border-color",
            "border-radius", "line-height", "flex-direction", "justify-content",
            "align-items", "flex", "flex-grow", "gap", "column-gap", "row-gap"])
        if k == "display":
            v = rng.choice(["block", "inline", "inline-block", "flex", "none", "list-item"])
        elif k in ("color", "background", "background-color", "border-color"):
            v = rng.choice(COLORS)
        elif k == "font-weight":
            v = rng.choice(["bold", "normal", "100", "900", "550", "bolder"])
        elif k == "font-family":
            v = rng.choice(FAMILIES)
        elif k in ("text-align", "justify-content", "align-items"):
            v = rng.choice(["left", "center", "right", "justify", "space-between"])
        elif k == "text-decoration":
            v = rng.choice(["underline", "none"])
        elif k == "border":
            v = rng.choice(LENGTHS) + " solid " + rng.choice(COLORS)
        elif k == "flex-direction":
            v = rng.choice(["row", "column"])
        elif k in ("flex", "flex-grow", "line-height"):
            v = rng.choice(["1", "0", "2.5", "1.15", "normal"])
        elif k in ("margin", "padding"):
            v = " ".join(rng.choice(LENGTHS) for _ in range(rng.randint(1, 4)))
        else:
            v = rng.choice(LENGTHS)
        props.append(f"{k}: {v}")
    return "; ".join(props)


def text(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 12)))


def element(rng, depth, out):
    tag = rng.choice(TAGS)
    attrs = ""
    if rng.random() < 0.3:
        attrs += f' class="c{rng.randint(0, 9)}"'
    if rng.random() < 0.4:
        attrs += f' style="{style(rng)}"'
    if tag == "a" and rng.random() < 0.8:
        attrs += f' href="/p?q={rng.randint(0, 99)}&amp;x=\\&quot;"'
    if tag == "img" and rng.random() < 0.8:
        attrs += f' src="img{rng.randint(0, 9)}.png"'
    out.append(f"<{tag}{attrs}>")
    for _ in range(rng.randint(0, 4 if depth < 6 else 0)):
        if rng.random() < 0.5:
            out.append(text(rng))
        else:
            element(rng, depth + 1, out)
    if rng.random() < 0.9:
        out.append(f"</{tag}>")


def page(rng):
    out = ["<!doctype html><html><head><title>", text(rng), "</title><style>"]
    for i in range(rng.randint(0, 8)):
        sel = rng.choice([f".c{i}", "div", "p > span", "a", "body", "html", f"div .c{i}", "*",
                          "[href]", "#main", "li b"])
        out.append(f"{sel} {{ {style(rng)} }}\n")
    out.append("</style></head><body")
    if rng.random() < 0.5:
        out.append(f' style="{style(rng)}"')
    out.append(">")
    for _ in range(rng.randint(1, 12)):
        if rng.random() < 0.3:
            out.append(text(rng))
        else:
            element(rng, 0, out)
    return "".join(out)


def long_pages(rng):
    """Strings longer than the writer's staging block, and many styles in a row."""
    return {
        "long_word": "<p>" + "a" * 100000 + "</p>",
        "long_escapes": "<p>" + "x\"\\\n\t\x01" * 3000 + "</p><b>" + "中" * 20000 + "</b>",
        "long_title": "<title>" + "t\"" * 40000 + "</title><p>x</p>",
        "long_family": "<p style=\"font-family: " + "f" * 50000 + "\">a b c</p>"
                       "<p style=\"font-family: '" + "q\\\"" * 20000 + "'\">d e</p>",
        "long_src_href": "<img src=\"" + "s\"" * 30000 + "\"><a href=\"" + "h\x02" * 30000 +
                         "\">link text</a>",
        "many_styles": "".join(
            f'<span style="font-size:{rng.randint(1, 40)}px;color:#{rng.randint(0, 0xffffff):06x}">'
            f"w{i} </span>" for i in range(3000)),
        "long_runs": "<p>" + " ".join("x" * rng.randint(5000, 6000) for _ in range(30)) + "</p>",
    }


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240601)
    for i in range(count):
        with open(os.path.join(folder, f"random{i:04d}.html"), "w", encoding="utf-8") as f:
            f.write(page(rng))
    for name, text in long_pages(rng).items():
        with open(os.path.join(folder, f"{name}.html"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
