#!/usr/bin/env python3
"""Draws the shell's icons and writes them as .ico files (16x16 and 32x32, 32-bit).

Usage: make_icons.py OUTDIR
Each icon is a rounded tile in its own colour with a simple white symbol,
drawn at 4x and averaged down for smooth edges.
"""
import math
import os
import struct
import sys

SS = 4  # supersampling factor


class Canvas:
    def __init__(self, size):
        self.n = size * SS
        self.size = size
        self.px = [[(0, 0, 0, 0)] * self.n for _ in range(self.n)]

    def put(self, x, y, c):
        if 0 <= x < self.n and 0 <= y < self.n:
            self.px[y][x] = c

    def fill(self, inside, color):
        n = self.n
        for y in range(n):
            for x in range(n):
                u, v = (x + 0.5) / n, (y + 0.5) / n
                if inside(u, v):
                    c = color(u, v) if callable(color) else color
                    self.px[y][x] = c

    def down(self):
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for dy in range(SS):
                    for dx in range(SS):
                        r, g, b, a = self.px[y * SS + dy][x * SS + dx]
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                a = acc[3] / (SS * SS)
                if acc[3]:
                    row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], int(a)))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def rounded(u, v, r=0.2, m=0.04):
    x, y = min(u - m, 1 - m - u), min(v - m, 1 - m - v)
    if x < 0 or y < 0:
        return False
    if x >= r or y >= r:
        return True
    return (r - x) ** 2 + (r - y) ** 2 <= r * r


def circle(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, gap=None):
    def f(u, v):
        d = math.hypot(u - cx, v - cy)
        if not (r0 <= d <= r1):
            return False
        if gap:
            a = math.degrees(math.atan2(cx - u, cy - v)) % 360
            return not (gap[0] <= a <= gap[1] or gap[0] <= a + 360 <= gap[1])
        return True
    return f


def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u <= x1 and y0 <= v <= y1


def tri(a, b, c):
    def s(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    def f(u, v):
        p = (u, v)
        d1, d2, d3 = s(p, a, b), s(p, b, c), s(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return f


def union(*fs):
    return lambda u, v: any(f(u, v) for f in fs)


def minus(f, g):
    return lambda u, v: f(u, v) and not g(u, v)


W = (255, 255, 255, 255)
Y = (255, 214, 40, 255)

# name -> (tile colour top, tile colour bottom, symbol shapes [(shape, colour)])
ICONS = {
    "Control panel": ((90, 140, 200), (40, 80, 150), [
        (rect(0.22, 0.30, 0.78, 0.38), W), (rect(0.22, 0.48, 0.78, 0.56), W), (rect(0.22, 0.66, 0.78, 0.74), W),
        (circle(0.38, 0.34, 0.08), Y), (circle(0.62, 0.52, 0.08), Y), (circle(0.45, 0.70, 0.08), Y)]),
    "Explorer": ((240, 200, 80), (200, 140, 30), [
        (rect(0.18, 0.32, 0.82, 0.78), W), (rect(0.18, 0.24, 0.45, 0.34), W)]),
    "HostsState_Yell": ((250, 220, 60), (220, 170, 0), [
        (circle(0.5, 0.5, 0.26), W), (circle(0.5, 0.5, 0.14), (220, 170, 0, 255))]),
    "Taskmgr": ((80, 170, 90), (30, 110, 50), [
        (rect(0.22, 0.55, 0.32, 0.78), W), (rect(0.40, 0.40, 0.50, 0.78), W), (rect(0.58, 0.28, 0.68, 0.78), W)]),
    "Help": ((70, 130, 220), (30, 70, 170), [
        (ring(0.5, 0.38, 0.10, 0.19, (180, 270)), W), (rect(0.45, 0.50, 0.55, 0.62), W), (circle(0.5, 0.74, 0.06), W)]),
    "A-Help": ((160, 90, 200), (100, 40, 150), [
        (ring(0.5, 0.38, 0.10, 0.19, (180, 270)), W), (rect(0.45, 0.50, 0.55, 0.62), W), (circle(0.5, 0.74, 0.06), W)]),
    "About": ((60, 160, 200), (20, 100, 150), [
        (circle(0.5, 0.28, 0.07), W), (rect(0.44, 0.40, 0.56, 0.78), W)]),
    "backward": ((120, 120, 130), (70, 70, 80), [
        (tri((0.22, 0.5), (0.55, 0.22), (0.55, 0.78)), W), (rect(0.5, 0.40, 0.80, 0.60), W)]),
    "hibernate": ((90, 110, 180), (40, 50, 120), [
        (minus(circle(0.5, 0.5, 0.28), circle(0.62, 0.42, 0.24)), W)]),
    "lock": ((200, 160, 60), (150, 110, 20), [
        (rect(0.26, 0.46, 0.74, 0.80), W), (ring(0.5, 0.44, 0.12, 0.20, (90, 270)), W)]),
    "logoff": ((100, 170, 110), (50, 120, 60), [
        (rect(0.20, 0.22, 0.52, 0.78), W), (tri((0.85, 0.5), (0.62, 0.32), (0.62, 0.68)), Y), (rect(0.45, 0.44, 0.65, 0.56), Y)]),
    "restart": ((90, 180, 90), (40, 130, 40), [
        (ring(0.5, 0.5, 0.18, 0.28, (300, 360)), W), (tri((0.58, 0.14), (0.80, 0.28), (0.58, 0.40)), W)]),
    "shutdown": ((220, 70, 60), (160, 30, 30), [
        (ring(0.5, 0.54, 0.18, 0.27, (330, 390)), W), (rect(0.45, 0.18, 0.55, 0.52), W)]),
    "sleep": ((60, 90, 160), (20, 40, 100), [
        (minus(circle(0.5, 0.5, 0.28), circle(0.62, 0.40, 0.24)), Y)]),
    "switch_user": ((120, 150, 200), (60, 90, 150), [
        (circle(0.38, 0.36, 0.12), W), (circle(0.38, 0.74, 0.22), W), (circle(0.66, 0.40, 0.10), Y), (circle(0.66, 0.76, 0.18), Y)]),
    "v_shell": ((120, 190, 60), (60, 120, 20), [
        (tri((0.20, 0.25), (0.38, 0.25), (0.5, 0.62)), W), (tri((0.62, 0.25), (0.80, 0.25), (0.5, 0.80)), W),
        (tri((0.38, 0.25), (0.5, 0.62), (0.44, 0.62)), W)]),
}


def draw(size, spec):
    top, bottom, shapes = spec
    c = Canvas(size)
    def grad(u, v):
        return tuple(int(t + (b - t) * v) for t, b in zip(top, bottom)) + (255,)
    c.fill(rounded, grad)
    for shape, colour in shapes:
        c.fill(lambda u, v, s=shape: rounded(u, v) and s(u, v), colour)
    return c.down()


def ico_image(pixels):
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    and_mask = b''
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_mask += bytes(bits)
    return header + xor + and_mask


def write_ico(path, images):
    data = [ico_image(img) for img in images]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for img, blob in zip(images, data):
        n = len(img)
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, 'wb') as f:
        f.write(out + b''.join(data))


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, spec in ICONS.items():
        write_ico(os.path.join(outdir, name + '.ico'), [draw(16, spec), draw(32, spec)])


if __name__ == '__main__':
    main()
