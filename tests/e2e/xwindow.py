"""Makes a plain X window, as a host program would, and keeps it until stdin closes; or
destroys another client's window, as a hostile or careless client would.

    python3 xwindow.py X Y WIDTH HEIGHT   -> prints the window id, then waits
    python3 xwindow.py destroy ID         -> destroys the window
"""

import ctypes
import ctypes.util
import sys


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open display")
    if sys.argv[1] == "destroy":
        x11.XDestroyWindow(display, int(sys.argv[2], 0))
        x11.XSync(display, 0)
        x11.XCloseDisplay(display)
        return
    x, y, width, height = (int(v) for v in sys.argv[1:5])
    root = x11.XDefaultRootWindow(display)
    # Black background, a white one-pixel border is not wanted: border 0.
    window = x11.XCreateSimpleWindow(display, root, x, y, width, height, 0, 0, 0)
    x11.XMapWindow(display, window)
    x11.XSync(display, 0)
    print(window, flush=True)
    sys.stdin.read()
    x11.XDestroyWindow(display, window)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
