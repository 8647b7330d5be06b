#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the demo's pictures and palettes: run it from anywhere to redraw demo/images and
demo/palettes. The build packs them into a demo game directory with tazek-tool."""

import colorsys
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Every colour is one the game can store: channels are multiples of 4, at most 252.
def q(value):
    return max(0, min(252, int(round(value / 4.0)) * 4))

# Index 0 is transparent in cursors; 1 to 15 are shared by every palette so that the same cursor
# pictures fit each of them.
UI = [(0, 0, 0), (252, 252, 252), (192, 192, 192), (128, 128, 128), (64, 64, 64), (16, 16, 16),
      (252, 220, 0), (252, 140, 0), (220, 32, 32), (32, 200, 64), (40, 80, 220), (0, 200, 220),
      (200, 40, 200), (140, 84, 32), (252, 240, 160), (16, 24, 64)]
WHITE, LIGHT, GREY, DARK, BLACK, YELLOW, ORANGE, RED, GREEN, BLUE, CYAN, MAGENTA, BROWN, PALE, NAVY = range(1, 16)


def unique(colors):
    seen = set()
    result = []
    for r, g, b in colors:
        while (r, g, b) in seen:
            b = b + 4 if b < 252 else b - 4
        seen.add((r, g, b))
        result.append((r, g, b))
    return result


def hsv(hue, saturation, value):
    r, g, b = colorsys.hsv_to_rgb(hue / 360.0, saturation, value)
    return (q(r * 255), q(g * 255), q(b * 255))


# Fifteen ramps of sixteen shades from index 16 on: ramp r, shade s is index 16 + 16r + s.
def ramps(shift, saturation):
    return [hsv((r * 24 + shift) % 360, saturation, 0.12 + 0.88 * s / 15) for r in range(15) for s in range(16)]


def ramp(r, s):
    return 16 + 16 * r + max(0, min(15, s))


def fonts_palette(k):
    return unique(UI + ramps(k * 37, 0.75 - 0.03 * k))


FIRE = [(q(min(252, 40 + 14 * i)), q(max(0, 9 * i - 40)), q(max(0, 14 * i - 300))) for i in range(32)]
BEAM = [(q(20 + 14 * i), q(120 + 8 * i), 252) for i in range(16)]


def palettes():
    result = {"fonts%d" % k: fonts_palette(k) for k in range(11)}
    result["menu"] = unique(UI + ramps(200, 0.55))
    result["buffer"] = unique(UI + ramps(100, 0.45))
    result["cmbtsfx"] = unique(fonts_palette(1)[:224] + FIRE)
    result["beams"] = unique(fonts_palette(3)[:240] + BEAM)
    return result


def write_gpl(path, name, colors):
    with open(path, "w", newline="\n") as out:
        out.write("GIMP Palette\nName: %s\nColumns: 16\n#\n" % name)
        for i, (r, g, b) in enumerate(colors):
            out.write("%3d %3d %3d\tIndex %d\n" % (r, g, b, i))


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


# 5 x 7 letters for the few words the pictures show.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    " ": ["00000"] * 7,
}


class Canvas:
    """Palette indices, None where transparent."""

    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.pixels = [fill] * (width * height)

    def set(self, x, y, index):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = index

    def rect(self, x0, y0, x1, y1, index):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, index)

    def disc(self, cx, cy, radius, shade):
        """A ball lit from the upper left: `shade(level)` gives the index for 0 (dark) to 15."""
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                dx, dy = x - cx, y - cy
                if dx * dx + dy * dy <= radius * radius:
                    light = 1.0 - math.hypot(dx + radius * 0.4, dy + radius * 0.4) / (radius * 1.6)
                    self.set(x, y, shade(int(max(0.0, min(1.0, light)) * 15)))

    def ring(self, cx, cy, inner, outer, index):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x - cx, y - cy)
                if inner <= d < outer:
                    self.set(x, y, index(d) if callable(index) else index)

    def line(self, x0, y0, x1, y1, index):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), index)

    def polygon(self, points, index):
        ys = [p[1] for p in points]
        for y in range(max(0, min(ys)), min(self.height, max(ys) + 1)):
            crossings = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= y < yb) or (yb <= y < ya):
                    crossings.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                    self.set(x, y, index)

    def text(self, x, y, words, index, scale=1):
        for letter in words:
            for row, bits in enumerate(GLYPHS[letter]):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + column * scale, y + row * scale, x + (column + 1) * scale,
                                  y + (row + 1) * scale, index)
            x += 6 * scale

    def stars(self, count, seed, indices):
        state = seed
        for _ in range(count):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            x = state % self.width
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            y = state % self.height
            self.set(x, y, indices[state % len(indices)])

    def rgba(self, palette):
        out = []
        for index in self.pixels:
            out.extend((0, 0, 0, 0) if index is None else palette[index] + (255,))
        return out


def sheet(frames):
    """Frames laid out in the grid that tazek-tool reads and writes sprite sheets in."""
    count = len(frames)
    columns = rows = int(math.sqrt(count))
    if columns * rows < count:
        rows += 1
    if columns * rows < count:
        columns += 1
    width, height = frames[0].width, frames[0].height
    result = Canvas(columns * width, rows * height)
    for k, frame in enumerate(frames):
        for y in range(height):
            for x in range(width):
                result.set((k % columns) * width + x, (k // columns) * height + y, frame.pixels[y * width + x])
    return result


# Cursors: drawn in the shared colours 1 to 15 only.
def arrow():
    c = Canvas(24, 24)
    c.polygon([(1, 1), (1, 17), (5, 13), (9, 21), (12, 19), (8, 12), (14, 12)], WHITE)
    c.line(1, 1, 1, 17, BLACK)
    c.line(1, 1, 14, 12, BLACK)
    return c


def pointer():
    c = Canvas(24, 24)
    c.rect(8, 2, 12, 14, PALE)
    c.rect(12, 8, 20, 18, PALE)
    c.rect(5, 12, 20, 21, PALE)
    for x in (12, 15, 18):
        c.line(x, 9, x, 13, BROWN)
    c.line(8, 2, 8, 20, BROWN)
    return c


def crosshair():
    c = Canvas(24, 24)
    c.ring(12, 12, 6, 8, RED)
    c.rect(11, 1, 13, 23, YELLOW)
    c.rect(1, 11, 23, 13, YELLOW)
    c.rect(11, 11, 13, 13, RED)
    return c


def hourglass():
    c = Canvas(24, 24)
    c.rect(5, 2, 19, 4, BROWN)
    c.rect(5, 20, 19, 22, BROWN)
    c.polygon([(6, 4), (18, 4), (12, 12)], CYAN)
    c.polygon([(12, 12), (18, 20), (6, 20)], LIGHT)
    c.polygon([(9, 17), (15, 17), (17, 20), (7, 20)], YELLOW)
    return c


def title():
    c = Canvas(160, 100, NAVY)
    c.stars(160, 7, [WHITE, LIGHT, GREY, ramp(2, 15)])
    c.disc(118, 66, 30, lambda level: ramp(5, level))
    c.ring(118, 66, 36, 40, lambda d: ramp(9, 10))
    c.disc(118, 66, 30, lambda level: ramp(5, level))
    c.text(14, 14, "TAZEK", YELLOW, 3)
    c.text(16, 42, "DEMO", ramp(9, 14), 2)
    return c


def buttons():
    c = Canvas(96, 48, None)
    for row, label in enumerate(["NEW GAME", "LOAD", "QUIT"]):
        y = row * 16
        c.rect(0, y, 96, y + 15, ramp(10, 4))
        c.rect(1, y + 1, 95, y + 14, ramp(10, 8))
        c.text(4, y + 4, label, WHITE)
    return c


def spinning_star(frame):
    c = Canvas(32, 32)
    angle = frame * math.pi / 16
    points = []
    for k in range(10):
        radius = 14 if k % 2 == 0 else 5
        a = angle + k * math.pi / 5
        points.append((int(round(16 + radius * math.cos(a))), int(round(16 + radius * math.sin(a)))))
    c.polygon(points, ramp(3, 12))
    c.disc(16, 16, 4, lambda level: ramp(3, 6 + level // 2))
    return c


def landscape():
    c = Canvas(128, 80, ramp(7, 3))
    c.stars(60, 3, [WHITE, LIGHT])
    c.disc(96, 22, 12, lambda level: ramp(1, level))
    for x in range(128):
        top = 52 + int(8 * math.sin(x / 9.0)) + int(4 * math.sin(x / 3.7))
        for y in range(top, 80):
            c.set(x, y, ramp(4, 2 + (y - top) // 3))
    return c


def lights(frame):
    c = Canvas(32, 16, DARK)
    for k in range(4):
        on = (k + frame) % 4 == 0
        c.disc(4 + 8 * k, 8, 3, lambda level, on=on: ramp(0, level) if on else ramp(0, level // 4))
    return c


def console():
    c = Canvas(48, 32, GREY)
    c.rect(2, 2, 46, 20, BLACK)
    for y in range(4, 18, 3):
        c.line(4, y, 4 + (y * 7) % 38, y, GREEN)
    for k, color in enumerate([RED, YELLOW, GREEN, BLUE]):
        c.rect(4 + 11 * k, 23, 12 + 11 * k, 29, color)
    return c


def galaxy():
    c = Canvas(128, 96, BLACK)
    for k in range(600):
        a = k * 0.35
        r = 2 + k * 0.07
        for arm in (0, math.pi):
            c.set(int(64 + r * math.cos(a + arm)), int(48 + 0.7 * r * math.sin(a + arm)), ramp(k % 15, 15 - k // 60))
    c.stars(80, 11, [WHITE, GREY])
    return c


def ship(frame):
    c = Canvas(24, 24)
    c.polygon([(12, 1), (20, 20), (12, 16), (4, 20)], LIGHT)
    c.line(12, 1, 12, 16, GREY)
    flame = [ORANGE, YELLOW, RED, YELLOW][frame]
    c.rect(10, 18 + frame % 2, 14, 23, flame)
    return c


def star_icon():
    c = Canvas(8, 8)
    c.disc(4, 4, 3, lambda level: ramp(3, 8 + level // 2))
    return c


def planet(shade_ramp):
    c = Canvas(64, 64)
    c.disc(32, 32, 28, lambda level: ramp(shade_ramp, level))
    for y in range(18, 46, 7):
        c.line(10, y, 54, y + 3, ramp(shade_ramp, 4))
    c.disc(32, 32, 28, lambda level: ramp(shade_ramp, level) if level % 3 else ramp(shade_ramp, level - 2))
    return c


def dome():
    c = Canvas(48, 48)
    c.rect(4, 36, 44, 44, DARK)
    c.disc(24, 36, 18, lambda level: ramp(11, level))
    c.rect(4, 36, 44, 40, GREY)
    c.rect(20, 30, 28, 40, BROWN)
    return c


def fleet(color):
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, ramp(color, 3))
    c.polygon([(8, 2), (13, 13), (8, 10), (3, 13)], ramp(color, 14))
    return c


def blueprint():
    c = Canvas(96, 64, ramp(8, 3))
    for x in range(0, 96, 8):
        c.line(x, 0, x, 63, ramp(8, 5))
    for y in range(0, 64, 8):
        c.line(0, y, 95, y, ramp(8, 5))
    c.polygon([(10, 32), (40, 14), (80, 24), (88, 32), (80, 40), (40, 50)], ramp(8, 12))
    c.line(40, 14, 40, 50, WHITE)
    return c


def portrait():
    c = Canvas(48, 48, ramp(12, 2))
    c.disc(24, 22, 14, lambda level: ramp(6, level))
    c.disc(18, 19, 3, lambda level: BLACK)
    c.disc(30, 19, 3, lambda level: BLACK)
    c.rect(18, 29, 31, 31, ramp(6, 2))
    c.rect(10, 40, 38, 48, ramp(13, 9))
    return c


def beam():
    c = Canvas(64, 8)
    for x in range(64):
        for y in range(8):
            glow = 15 - abs(2 * y - 7) * 2 - (x % 16 == 0)
            if glow > 4:
                c.set(x, y, 240 + glow)
    return c


def explosion(frame):
    c = Canvas(32, 32)
    radius = 3 + 2.4 * frame
    c.ring(16, 16, max(0, radius - 6), radius, lambda d: 224 + int(31 * max(0.0, 1 - d / 16.0)))
    return c


def fighter():
    c = Canvas(32, 24)
    c.rect(2, 10, 8, 14, 224 + 30)
    c.rect(0, 11, 3, 13, 224 + 20)
    c.polygon([(6, 6), (30, 12), (6, 18)], ramp(10, 10))
    c.line(8, 12, 28, 12, WHITE)
    return c


def main():
    palette_dir = os.path.join(HERE, "palettes")
    image_dir = os.path.join(HERE, "images")
    os.makedirs(palette_dir, exist_ok=True)
    os.makedirs(image_dir, exist_ok=True)
    colors = palettes()
    for name, palette in colors.items():
        write_gpl(os.path.join(palette_dir, name + ".gpl"), "tazek demo " + name, palette)

    fonts = colors["fonts1"]
    pictures = {
        "arrow": (arrow(), fonts),
        "pointer": (pointer(), fonts),
        "crosshair": (crosshair(), fonts),
        "hourglass": (hourglass(), fonts),
        "title": (title(), colors["menu"]),
        "buttons": (buttons(), colors["menu"]),
        "star-sheet": (sheet([spinning_star(f) for f in range(8)]), colors["menu"]),
        "landscape": (landscape(), colors["buffer"]),
        "console": (console(), colors["buffer"]),
        "galaxy": (galaxy(), fonts),
        "ship-sheet": (sheet([ship(f) for f in range(4)]), fonts),
        "star": (star_icon(), fonts),
        "planet": (planet(9), colors["fonts6"]),
        "dome": (dome(), colors["fonts2"]),
        "fleet-red": (fleet(0), colors["fonts4"]),
        "fleet-blue": (fleet(8), colors["fonts4"]),
        "blueprint": (blueprint(), colors["fonts5"]),
        "portrait": (portrait(), colors["fonts10"]),
        "beam": (beam(), colors["beams"]),
        "explosion-sheet": (sheet([explosion(f) for f in range(6)]), colors["cmbtsfx"]),
        "fighter": (fighter(), colors["cmbtsfx"]),
    }
    for frame in range(4):
        pictures["lights%d" % frame] = (lights(frame), colors["buffer"])
    for name, (canvas, palette) in pictures.items():
        write_png(os.path.join(image_dir, name + ".png"), canvas.width, canvas.height, canvas.rgba(palette))


if __name__ == "__main__":
    main()
