#!/usr/bin/python3
"""Reads the page a running desktop program shows through AT-SPI, as a screen reader does.

usage: atspi_read.py APP_NAME TEXT...
Walks APP_NAME's accessible tree until every TEXT is found in a text object and the page's links
are listed; prints {"found": [...], "links": [...]} as JSON, the links in tree order.
"""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_NODES = 20000


def walk(node, texts, links, budget):
    if node is None or budget[0] <= 0:
        return
    budget[0] -= 1
    try:
        role = node.get_role()
        if role == Atspi.Role.LINK:
            links.append(node.get_name() or "")
        text = node.get_text_iface()
        if text is not None:
            texts.append(text.get_text(0, text.get_character_count()))
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), texts, links, budget)
    except gi.repository.GLib.Error:
        pass  # a node that went away meanwhile


def read(app_name):
    desktop = Atspi.get_desktop(0)
    texts, links = [], []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == app_name:
            walk(app, texts, links, [MAX_NODES])
    return texts, links


def main():
    app_name, wanted = sys.argv[1], sys.argv[2:]
    deadline = time.monotonic() + 60
    while True:
        texts, links = read(app_name)
        found = [w for w in wanted if any(w in t for t in texts)]
        if len(found) == len(wanted) or time.monotonic() > deadline:
            break
        time.sleep(0.5)
    print(json.dumps({"found": found, "links": links}, ensure_ascii=False))


if __name__ == "__main__":
    main()
