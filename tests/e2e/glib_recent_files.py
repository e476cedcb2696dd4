#!/usr/bin/python3
"""The desktop's recent files (recently-used.xbel) as GLib reads and writes them: GLib's own
GBookmarkFile (what GTK's file dialogs and recent-files list use), reached through ctypes.

  glib_recent_files.py LIST add URI MIME APP EXEC   adds URI as another program would
  glib_recent_files.py LIST show URI APP            prints URI's MIME type, then APP's use
                                                    count and command, one per line
"""
import ctypes
import sys

glib = ctypes.CDLL("libglib-2.0.so.0")
P, S = ctypes.c_void_p, ctypes.c_char_p


class GError(ctypes.Structure):
    _fields_ = [("domain", ctypes.c_uint32), ("code", ctypes.c_int), ("message", S)]


def fn(name, restype, *argtypes):
    f = getattr(glib, name)
    f.restype, f.argtypes = restype, list(argtypes)
    return f


new = fn("g_bookmark_file_new", P)
load = fn("g_bookmark_file_load_from_file", ctypes.c_int, P, S, ctypes.POINTER(ctypes.POINTER(GError)))
save = fn("g_bookmark_file_to_file", ctypes.c_int, P, S, ctypes.POINTER(ctypes.POINTER(GError)))
set_mime = fn("g_bookmark_file_set_mime_type", None, P, S, S)
add_app = fn("g_bookmark_file_add_application", None, P, S, S, S)
get_mime = fn("g_bookmark_file_get_mime_type", P, P, S, ctypes.POINTER(ctypes.POINTER(GError)))
get_app = fn("g_bookmark_file_get_app_info", ctypes.c_int, P, S, S, ctypes.POINTER(P),
             ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_long),
             ctypes.POINTER(ctypes.POINTER(GError)))


def check(ok, error, what):
    if not ok:
        sys.exit("%s: %s" % (what, error.contents.message.decode() if error else "failed"))


def main():
    path, command = sys.argv[1].encode(), sys.argv[2]
    bookmarks = new()
    error = ctypes.POINTER(GError)()
    if command == "add":
        import os
        if os.path.exists(path):
            check(load(bookmarks, path, ctypes.byref(error)), error, "load")
        uri, mime, app, exe = (a.encode() for a in sys.argv[3:7])
        set_mime(bookmarks, uri, mime)
        add_app(bookmarks, uri, app, exe)
        check(save(bookmarks, path, ctypes.byref(error)), error, "save")
        return
    check(load(bookmarks, path, ctypes.byref(error)), error, "load")
    uri, app = sys.argv[3].encode(), sys.argv[4].encode()
    mime = get_mime(bookmarks, uri, ctypes.byref(error))
    check(mime, error, "mime type of %s" % sys.argv[3])
    print(ctypes.cast(mime, S).value.decode())
    exe, count, stamp = P(), ctypes.c_uint(), ctypes.c_long()
    check(get_app(bookmarks, uri, app, ctypes.byref(exe), ctypes.byref(count), ctypes.byref(stamp),
                  ctypes.byref(error)), error, "application %s" % sys.argv[4])
    print(count.value)
    print(ctypes.cast(exe, S).value.decode())


main()
