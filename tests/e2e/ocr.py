"""Words on the screen, read from a screenshot by Tesseract, with where they stand: for
checking what another program's window shows, and for clicking its controls by name."""

import os
import subprocess

SCALE = 3  # Tesseract reads a desktop's small fonts reliably only when they are enlarged


def words(x, shot, geometry=None):
    """[(text, centre_x, centre_y)] of a screenshot or of its WxH+X+Y part, in screen pixels."""
    left = top = 0
    args = ["convert", shot]
    if geometry:
        args += ["-crop", geometry, "+repage"]
        left, top = (int(v) for v in geometry.split("+")[1:3])
    big = shot + ".ocr.png"
    x.run(*args, "-colorspace", "gray", "-resize", f"{SCALE * 100}%", big)
    tsv = x.run("tesseract", big, "-", "--psm", "11", "tsv").stdout
    os.remove(big)
    found = []
    for row in tsv.splitlines()[1:]:
        cells = row.split("\t")
        if len(cells) == 12 and cells[11].strip():
            x0, y0, w, h = (int(v) for v in cells[6:10])
            found.append((cells[11].strip(), left + (x0 + w // 2) // SCALE,
                          top + (y0 + h // 2) // SCALE))
    return found


def text(x, shot, geometry=None):
    return " ".join(word for word, _, _ in words(x, shot, geometry))


def click_word(x, shot, word, geometry=None):
    """Clicks the first place where the word stands; False when it is not there."""
    for found, cx, cy in words(x, shot, geometry):
        # Recognition reads an ellipsis as dots or as one character.
        if found == word or found.rstrip(".\u2026") == word.rstrip("."):
            x.xdotool("mousemove", str(cx), str(cy), "click", "1")
            return True
    return False


def available():
    return subprocess.run(["which", "tesseract"], capture_output=True).returncode == 0
