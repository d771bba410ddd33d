#!/usr/bin/env python3
"""Draws the program's icon and logo mask from geometry (standard library only).

    make_art.py OUTDIR [--preview]

writes OUTDIR/orvalen.ico (16, 32, 48 and 256 pixels) and OUTDIR/logo.bin
(width and height as little-endian 32-bit words, then one coverage byte per
pixel, rows top to bottom). --preview also writes logo.png and icon256.png
to look at.

The mark is a ring around seven rounded bars shaped like a sound wave; the
logo puts the word ORVALEN beside it in strokes with round ends. Edges are
anti-aliased from the exact distance to each stroke, so the output is the
same on every machine.
"""
import math
import os
import struct
import sys
import zlib

LOGO_W, LOGO_H = 816, 382


# --- strokes ------------------------------------------------------------------
# A stroke is ('seg', x0, y0, x1, y1, radius) or ('arc', cx, cy, r, a0, a1,
# radius) with angles in radians (y grows downwards), or ('ring', cx, cy, r,
# radius). Coverage of a pixel centre at distance d from the stroke's spine
# is clamp(radius - d + 0.5): a one-pixel soft edge.

def seg_dist(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
    qx, qy = x0 + t * dx - px, y0 + t * dy - py
    return math.sqrt(qx * qx + qy * qy)


def arc_dist(px, py, cx, cy, r, a0, a1):
    a = math.atan2(py - cy, px - cx)
    # Bring the angle into [a0, a0 + 2 pi).
    while a < a0:
        a += 2 * math.pi
    while a >= a0 + 2 * math.pi:
        a -= 2 * math.pi
    if a <= a1:
        return abs(math.hypot(px - cx, py - cy) - r)
    e0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    e1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    return min(math.hypot(px - e0[0], py - e0[1]), math.hypot(px - e1[0], py - e1[1]))


def stroke_bbox(s):
    kind = s[0]
    if kind == 'seg':
        _, x0, y0, x1, y1, rad = s
        return min(x0, x1) - rad, min(y0, y1) - rad, max(x0, x1) + rad, max(y0, y1) + rad
    if kind == 'arc':
        _, cx, cy, r, _a0, _a1, rad = s
    else:
        _, cx, cy, r, rad = s
    return cx - r - rad, cy - r - rad, cx + r + rad, cy + r + rad


def stroke_dist(s, px, py):
    kind = s[0]
    if kind == 'seg':
        return seg_dist(px, py, *s[1:5])
    if kind == 'arc':
        return arc_dist(px, py, *s[1:6])
    return abs(math.hypot(px - s[1], py - s[2]) - s[3])


def render(strokes, w, h):
    """Coverage 0..1 per pixel (row-major floats) of the union of strokes."""
    cov = [0.0] * (w * h)
    for s in strokes:
        rad = s[-1]
        bx0, by0, bx1, by1 = stroke_bbox(s)
        x0, y0 = max(0, int(bx0) - 2), max(0, int(by0) - 2)
        x1, y1 = min(w, int(bx1) + 3), min(h, int(by1) + 3)
        for y in range(y0, y1):
            py = y + 0.5
            row = y * w
            for x in range(x0, x1):
                c = rad - stroke_dist(s, x + 0.5, py) + 0.5
                if c > 0:
                    if c > 1:
                        c = 1.0
                    if c > cov[row + x]:
                        cov[row + x] = c
    return cov


# --- the mark -----------------------------------------------------------------

BAR_HEIGHTS = (0.30, 0.58, 0.86, 1.0, 0.86, 0.58, 0.30)


def mark_strokes(cx, cy, radius, ring_w, bars=True):
    """Ring of outer radius `radius` and the wave bars inside it."""
    out = [('ring', cx, cy, radius - ring_w / 2, ring_w / 2)]
    if bars:
        inner = radius - ring_w
        pitch = inner * 2 * 0.78 / len(BAR_HEIGHTS)
        bar_r = pitch * 0.26
        tallest = inner * 1.34
        for i, f in enumerate(BAR_HEIGHTS):
            x = cx + (i - (len(BAR_HEIGHTS) - 1) / 2) * pitch
            half = max(0.0, (tallest * f) / 2 - bar_r)
            out.append(('seg', x, cy - half, x, cy + half, bar_r))
    return out


# --- the word -----------------------------------------------------------------

def letter_strokes(ch, x, y, w, h, r):
    """Strokes of one capital in the box (x, y, w, h), stroke radius r."""
    L, R, T, B = x + r, x + w - r, y + r, y + h - r
    M = (L + R) / 2
    P = math.pi
    if ch == 'O':
        rr = (R - L) / 2
        return [('arc', M, T + rr, rr, P, 2 * P, r), ('arc', M, B - rr, rr, 0, P, r),
                ('seg', L, T + rr, L, B - rr, r), ('seg', R, T + rr, R, B - rr, r)]
    if ch == 'R':
        rb = (h * 0.52 - 2 * r) / 2
        bx = R - rb
        return [('seg', L, T, L, B, r), ('seg', L, T, bx, T, r), ('arc', bx, T + rb, rb, -P / 2, P / 2, r),
                ('seg', L, T + 2 * rb, bx, T + 2 * rb, r), ('seg', M, T + 2 * rb, R, B, r)]
    if ch == 'V':
        return [('seg', L, T, M, B, r), ('seg', M, B, R, T, r)]
    if ch == 'A':
        yb = y + h * 0.66
        t = (yb - T) / (B - T)
        return [('seg', L, B, M, T, r), ('seg', M, T, R, B, r),
                ('seg', M + (L - M) * t, yb, M + (R - M) * t, yb, r)]
    if ch == 'L':
        return [('seg', L, T, L, B, r), ('seg', L, B, R, B, r)]
    if ch == 'E':
        ym = (T + B) / 2
        return [('seg', L, T, L, B, r), ('seg', L, T, R, T, r), ('seg', L, ym, R - (R - L) * 0.18, ym, r),
                ('seg', L, B, R, B, r)]
    if ch == 'N':
        return [('seg', L, B, L, T, r), ('seg', L, T, R, B, r), ('seg', R, B, R, T, r)]
    raise ValueError(ch)


def logo_mask():
    cy = LOGO_H / 2
    strokes = mark_strokes(24 + 140, cy, 140, 17)
    word, lw, gap, lh, r = 'ORVALEN', 52, 14, 116, 7.5
    x0 = x = 336
    top = cy - lh / 2
    for ch in word:
        strokes += letter_strokes(ch, x, top, lw, lh, r)
        x += lw + gap
    # A hairline under the word, as long as the word, ties it to the ring.
    strokes.append(('seg', x0 + r, top + lh + 34, x - gap - r, top + lh + 34, 2.0))
    cov = render(strokes, LOGO_W, LOGO_H)
    return bytes(int(c * 255 + 0.5) for c in cov)


# --- the icon -----------------------------------------------------------------

TOP_COLOUR = (0x6C, 0x5C, 0xF5)     # violet-blue
BOTTOM_COLOUR = (0x2E, 0x8B, 0xF0)  # radio blue


def rounded_square_cov(px, py, size, corner):
    """Coverage of a pixel centre in the rounded square (0, 0, size, size)."""
    half = size / 2
    qx = abs(px - half) - (half - corner)
    qy = abs(py - half) - (half - corner)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - corner
    return max(0.0, min(1.0, 0.5 - outside))


def icon_rgba(size):
    """Top-down RGBA bytes of the icon at one size."""
    c = size / 2
    if size <= 16:
        # Too small for a ring: three bold bars.
        strokes = []
        for i, f in enumerate((0.55, 1.0, 0.55)):
            x = c + (i - 1) * size * 0.25
            half = size * 0.31 * f
            strokes.append(('seg', x, c - half + 1.2, x, c + half - 1.2, 1.2))
    else:
        ring_w = max(2.0, size * 0.07)
        strokes = mark_strokes(c, c, size * 0.38, ring_w, bars=True)
    ink = render(strokes, size, size)
    corner = size * 0.22
    out = bytearray()
    for y in range(size):
        t = (y + 0.5) / size
        bg = [TOP_COLOUR[k] + (BOTTOM_COLOUR[k] - TOP_COLOUR[k]) * t for k in range(3)]
        for x in range(size):
            a = rounded_square_cov(x + 0.5, y + 0.5, size, corner)
            i = ink[y * size + x]
            rgb = [bg[k] + (255 - bg[k]) * i for k in range(3)]
            out += bytes((int(rgb[0] + 0.5), int(rgb[1] + 0.5), int(rgb[2] + 0.5), int(a * 255 + 0.5)))
    return bytes(out)


def png_bytes(width, height, rows_rgba=None, gray=None):
    """A PNG of RGBA (8-bit, colour type 6) or grey (colour type 0) pixels."""
    if gray is not None:
        ctype, bpp, data = 0, 1, gray
    else:
        ctype, bpp, data = 6, 4, rows_rgba
    raw = bytearray()
    stride = width * bpp
    for y in range(height):
        raw.append(0)
        raw += data[y * stride:(y + 1) * stride]

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)

    ihdr = struct.pack('>IIBBBBB', width, height, 8, ctype, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + \
        chunk(b'IEND', b'')


def dib_icon_image(size, rgba):
    """An icon image as a 32-bit DIB: bottom-up BGRA plus an all-clear AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        row = rgba[y * size * 4:(y + 1) * size * 4]
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    return header + bytes(pixels) + bytes(mask_stride * size)


def ico_bytes(images):
    """images: list of (size, data) in the order they appear in the file."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b''
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    outdir = argv[1]
    preview = '--preview' in argv[2:]
    os.makedirs(outdir, exist_ok=True)

    mask = logo_mask()
    with open(os.path.join(outdir, 'logo.bin'), 'wb') as f:
        f.write(struct.pack('<II', LOGO_W, LOGO_H) + mask)

    images = []
    for size in (16, 32, 48, 256):
        rgba = icon_rgba(size)
        # The large image as PNG keeps the file small; every system that
        # shows 256-pixel icons reads PNG entries.
        images.append((size, png_bytes(size, size, rows_rgba=rgba) if size == 256 else dib_icon_image(size, rgba)))
        if preview and size == 256:
            with open(os.path.join(outdir, 'icon256.png'), 'wb') as f:
                f.write(png_bytes(size, size, rows_rgba=rgba))
    with open(os.path.join(outdir, 'orvalen.ico'), 'wb') as f:
        f.write(ico_bytes(images))

    if preview:
        with open(os.path.join(outdir, 'logo.png'), 'wb') as f:
            f.write(png_bytes(LOGO_W, LOGO_H, gray=bytes(255 - v for v in mask)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
