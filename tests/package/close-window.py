#!/usr/bin/env python3
"""Closes a top-level window as a window manager does when its user clicks the close button:
WM_DELETE_WINDOW through WM_PROTOCOLS. Waits for a shown window whose title starts with TITLE.
  close-window.py TITLE [SECONDS]   (the X display from $DISPLAY)
"""
import sys
import time

from Xlib import X, display
from Xlib.protocol import event


def find(d, title):
    for w in d.screen().root.query_tree().children:
        try:
            name = w.get_full_text_property(d.intern_atom("_NET_WM_NAME")) or w.get_wm_name()
            shown = w.get_attributes().map_state == X.IsViewable
        except Exception:  # a window that went away meanwhile
            continue
        if shown and name and name.startswith(title):
            return w
    return None


def main():
    title = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 60)
    d = display.Display()
    while (w := find(d, title)) is None:
        if time.monotonic() > deadline:
            sys.exit(f"close-window.py: no window titled {title!r} appeared")
        time.sleep(0.2)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    w.send_event(event.ClientMessage(window=w, client_type=protocols,
                                     data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    d.flush()


main()
