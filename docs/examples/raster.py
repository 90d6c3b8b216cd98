#!/usr/bin/env python3
"""A small rasteriser for the pictures a platform end draws from paint lists and canvas runs
(docs/hosting.md, Blobs), standard library only. Every shape is a polygon (curves and rounded
corners cut into short lines) covered by 4 × 4 samples per device pixel, painted source-over in
premultiplied floats through a clip stack and a stack of group layers. Text is drawn as one box
per character (the glyphs are the platform's own business); filters, inset box shadows, canvas
shadows and composite operators other than source-over are not drawn."""

import math
import struct
import zlib

from blobs import as_f32


# ---- Drawing ----

def premultiplied(rgba, alpha=1.0):
    a = rgba[3] / 255.0 * alpha
    return (rgba[0] / 255.0 * a, rgba[1] / 255.0 * a, rgba[2] / 255.0 * a, a)


def stop_color(stops, t):
    """The stops' colour at offset t, premultiplied."""
    if not stops:
        return (0.0, 0.0, 0.0, 0.0)
    if not t > stops[0][0]:
        return premultiplied(stops[0][1])
    for (a, ca), (b, cb) in zip(stops, stops[1:]):
        if t <= b:
            u = (t - a) / (b - a) if b > a else 1.0
            x, y = premultiplied(ca), premultiplied(cb)
            return tuple(x[i] + (y[i] - x[i]) * u for i in range(4))
    return premultiplied(stops[-1][1])


class Mask:
    """Coverage 0-1 of each device pixel in [x0, x1) × [y0, y1), zero outside."""

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, max(x0, x1), max(y0, y1)
        self.rows = [[0.0] * (self.x1 - self.x0) for _ in range(self.y1 - self.y0)]

    def at(self, x, y):
        if self.x0 <= x < self.x1 and self.y0 <= y < self.y1:
            return self.rows[y - self.y0][x - self.x0]
        return 0.0


def polygon_mask(contours, even_odd, w, h):
    """The coverage of closed polygons (device pixels) by 4 × 4 samples per pixel."""
    edges = []
    xs_all, ys_all = [], []
    for contour in contours:
        n = len(contour)
        for i in range(n):
            (ax, ay), (bx, by) = contour[i], contour[(i + 1) % n]
            if not all(math.isfinite(v) for v in (ax, ay, bx, by)):
                continue
            xs_all += (ax, bx)
            ys_all += (ay, by)
            if ay != by:
                edges.append((ax, ay, bx, by, 1) if ay < by else (bx, by, ax, ay, -1))
    if not edges:
        return Mask(0, 0, 0, 0)
    x0 = max(0, int(math.floor(min(xs_all))))
    x1 = min(w, int(math.ceil(max(xs_all))))
    y0 = max(0, int(math.floor(min(ys_all))))
    y1 = min(h, int(math.ceil(max(ys_all))))
    mask = Mask(x0, y0, x1, y1)
    if mask.x1 <= mask.x0 or mask.y1 <= mask.y0:
        return mask
    width = mask.x1 - mask.x0
    edges.sort(key=lambda e: e[1])
    for y in range(mask.y0, mask.y1):
        row = mask.rows[y - mask.y0]
        diff = [0.0] * (width + 1)
        active = [e for e in edges if e[1] < y + 1 and e[3] > y]
        if not active:
            continue
        for sub in range(4):
            fy = y + (sub + 0.5) / 4
            crossings = sorted((e[0] + (fy - e[1]) * (e[2] - e[0]) / (e[3] - e[1]), e[4])
                               for e in active if e[1] <= fy < e[3])
            winding = 0
            for i in range(len(crossings) - 1):
                winding += crossings[i][1]
                inside = (i % 2 == 0) if even_odd else winding != 0
                if not inside:
                    continue
                # Samples at (j + 0.5) / 4 within [a, b), j counted from the mask's left.
                a = (crossings[i][0] - mask.x0) * 4 - 0.5
                b = (crossings[i + 1][0] - mask.x0) * 4 - 0.5
                j0 = max(0, int(math.ceil(a)))
                j1 = min(4 * width, int(math.ceil(b)))
                if j1 <= j0:
                    continue
                p0, p1 = j0 // 4, (j1 - 1) // 4
                if p0 == p1:
                    row[p0] += (j1 - j0) / 16
                    continue
                row[p0] += (4 * (p0 + 1) - j0) / 16
                row[p1] += (j1 - 4 * p1) / 16
                diff[p0 + 1] += 0.25
                diff[p1] -= 0.25
        run = 0.0
        for x in range(width):
            run += diff[x]
            v = row[x] + run
            row[x] = 1.0 if v > 1 else v
    return mask


def ellipse_points(cx, cy, rx, ry, a0, a1, steps):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / steps), cy + ry * math.sin(a0 + (a1 - a0) * i / steps))
            for i in range(steps + 1)]


def rounded_rect_contour(x, y, w, h, radii, scale):
    """A rounded rectangle as a polygon in device pixels (radii top-left x, y, top-right, ...)."""
    if not (w > 0 and h > 0):
        return []
    k = [r if r > 0 else 0.0 for r in radii]
    # Radii that do not fit are scaled down together, as CSS does.
    f = 1.0
    for a, b, side in ((k[0], k[2], w), (k[6], k[4], w), (k[1], k[7], h), (k[3], k[5], h)):
        if a + b > side:
            f = min(f, side / (a + b))
    k = [r * f for r in k]
    corners = ((x + k[0], y + k[1], k[0], k[1], math.pi, 1.5 * math.pi),
               (x + w - k[2], y + k[3], k[2], k[3], 1.5 * math.pi, 2 * math.pi),
               (x + w - k[4], y + h - k[5], k[4], k[5], 0.0, 0.5 * math.pi),
               (x + k[6], y + h - k[7], k[6], k[7], 0.5 * math.pi, math.pi))
    points = []
    for cx, cy, rx, ry, a0, a1 in corners:
        if rx > 0 and ry > 0:
            steps = max(4, int(max(rx, ry) * scale))
            points += ellipse_points(cx, cy, rx, ry, a0, a1, steps)
        else:
            points.append((cx, cy))
    return [(px * scale, py * scale) for px, py in points]


def flatten(verbs, coords):
    """Polylines of a path (move, line, quadratic, cubic, close), each with whether it closed."""
    lines, at, current, start = [], 0, (0.0, 0.0), (0.0, 0.0)

    def take(n):
        nonlocal at
        if at + 2 * n > len(coords):
            at = len(coords)
            return None
        out = [(coords[at + 2 * i], coords[at + 2 * i + 1]) for i in range(n)]
        at += 2 * n
        return out

    for verb in verbs:
        if verb == 0:
            p = take(1)
            if p is None:
                break
            current = start = p[0]
            lines.append([[current], False])
            continue
        if verb == 4:
            if lines:
                lines[-1][1] = True
            current = start
            continue
        if not lines or lines[-1][1]:
            lines.append([[current], False])
        line = lines[-1][0]
        if verb == 1:
            p = take(1)
            if p is None:
                break
            current = p[0]
            line.append(current)
        elif verb in (2, 3):
            p = take(2 if verb == 2 else 3)
            if p is None:
                break
            x0, y0 = current
            for i in range(1, 17):
                t = i / 16
                u = 1 - t
                if verb == 2:
                    (cx, cy), (ex, ey) = p
                    line.append((u * u * x0 + 2 * u * t * cx + t * t * ex, u * u * y0 + 2 * u * t * cy + t * t * ey))
                else:
                    (ax, ay), (bx, by), (ex, ey) = p
                    line.append((u ** 3 * x0 + 3 * u * u * t * ax + 3 * u * t * t * bx + t ** 3 * ex,
                                 u ** 3 * y0 + 3 * u * u * t * ay + 3 * u * t * t * by + t ** 3 * ey))
            current = p[-1]
    return [(l, closed) for l, closed in lines]


def signed_area(c):
    return sum(c[i][0] * c[(i + 1) % len(c)][1] - c[(i + 1) % len(c)][0] * c[i][1] for i in range(len(c))) / 2


def stroke_pieces(line, closed, half, cap, join, miter_limit):
    """The outline of one stroked polyline as pieces all turned one way, so that their nonzero
    fill is their union."""
    pts = []
    for p in line:
        if not pts or p != pts[-1]:
            pts.append(p)
    if closed and len(pts) > 1 and pts[0] == pts[-1]:
        pts.pop()
    pieces = []

    def add(piece):
        if len(piece) >= 3:
            pieces.append(piece if signed_area(piece) >= 0 else piece[::-1])

    def disc(c):
        add(ellipse_points(c[0], c[1], half, half, 0, 2 * math.pi, 48)[:-1])

    if len(pts) < 2:
        if pts and cap == 1:
            disc(pts[0])
        elif pts and cap == 2:
            x, y = pts[0]
            add([(x - half, y - half), (x + half, y - half), (x + half, y + half), (x - half, y + half)])
        return pieces
    n = len(pts)

    def direction(i):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
        length = math.hypot(bx - ax, by - ay)
        return ((bx - ax) / length, (by - ay) / length)

    for i in range(n if closed else n - 1):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
        dx, dy = direction(i)
        nx, ny = -dy * half, dx * half
        add([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])
    for j in (range(n) if closed else range(1, n - 1)):
        p = pts[j]
        d0, d1 = direction((j - 1) % n), direction(j)
        if join == 1:
            disc(p)
            continue
        cross = d0[0] * d1[1] - d0[1] * d1[0]
        if abs(cross) < 1e-12:
            continue
        side = -1 if cross > 0 else 1
        o0 = (p[0] - side * d0[1] * half, p[1] + side * d0[0] * half)
        o1 = (p[0] - side * d1[1] * half, p[1] + side * d1[0] * half)
        theta = math.acos(max(-1.0, min(1.0, -(d0[0] * d1[0] + d0[1] * d1[1]))))
        miter = 1 / math.sin(theta / 2) if theta > 0 else float("inf")
        if join == 0 and miter <= miter_limit:
            bx, by = (o0[0] + o1[0]) / 2 - p[0], (o0[1] + o1[1]) / 2 - p[1]
            bl = math.hypot(bx, by)
            add([p, o0, (p[0] + bx / bl * miter * half, p[1] + by / bl * miter * half), o1])
        else:
            add([p, o0, o1])
    if not closed:
        for p, (dx, dy) in ((pts[0], tuple(-v for v in direction(0))), (pts[-1], direction(n - 2))):
            if cap == 1:
                disc(p)
            elif cap == 2:
                nx, ny, ex, ey = -dy * half, dx * half, dx * half, dy * half
                add([(p[0] + nx, p[1] + ny), (p[0] + nx + ex, p[1] + ny + ey),
                     (p[0] - nx + ex, p[1] - ny + ey), (p[0] - nx, p[1] - ny)])
    return pieces


def dash_line(line, closed, dashes, offset):
    pts = list(line)
    if closed and pts and pts[0] != pts[-1]:
        pts.append(pts[0])
    total = sum(dashes)
    if not total > 0 or any(d < 0 for d in dashes):
        return [pts]
    if len(dashes) % 2:
        dashes = dashes * 2
    k, phase = 0, offset % total
    while phase >= dashes[k]:
        phase -= dashes[k]
        k = (k + 1) % len(dashes)
    left, on, out = dashes[k] - phase, k % 2 == 0, []
    current = [pts[0]] if on and pts else []
    for a, b in zip(pts, pts[1:]):
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        while length > left:
            t = left / length
            m = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            if on:
                out.append(current + [m])
                current = []
            else:
                current = [m]
            on, length, a = not on, length - left, m
            k = (k + 1) % len(dashes)
            left = dashes[k]
        left -= length
        if on:
            current.append(b)
    if on and len(current) > 1:
        out.append(current)
    return out


def apply(m, p):
    return (m[0] * p[0] + m[2] * p[1] + m[4], m[1] * p[0] + m[3] * p[1] + m[5])


def inverse(m):
    a, b, c, d, e, f = m
    det = a * d - b * c
    if det == 0 or not math.isfinite(det):
        return None
    return (d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det)


class Picture:
    """Premultiplied RGBA floats with a clip stack and a stack of group layers."""

    def __init__(self, w, h, scale):
        self.w, self.h, self.scale = max(1, int(w)), max(1, int(h)), scale
        self.layers = [{"px": [0.0] * (self.w * self.h * 4), "alpha": 1.0, "transform": None,
                        "clips": []}]
        self.clips = []  # each mask the product of those below it

    def px(self):
        return self.layers[-1]["px"]

    def clip_at(self, x, y):
        return self.clips[-1].at(x, y) if self.clips else 1.0

    def fill(self, mask, shader):
        """Paints shader(x, y) (premultiplied, a CSS point) over the covered pixels."""
        px, constant = self.px(), shader if isinstance(shader, tuple) else None
        for y in range(mask.y0, mask.y1):
            row = mask.rows[y - mask.y0]
            base = y * self.w * 4
            for x in range(mask.x0, mask.x1):
                k = row[x - mask.x0]
                if k <= 0:
                    continue
                if self.clips:
                    k *= self.clip_at(x, y)
                    if k <= 0:
                        continue
                s = constant or shader((x + 0.5) / self.scale, (y + 0.5) / self.scale)
                i = base + 4 * x
                sa = s[3] * k
                px[i] = s[0] * k + px[i] * (1 - sa)
                px[i + 1] = s[1] * k + px[i + 1] * (1 - sa)
                px[i + 2] = s[2] * k + px[i + 2] * (1 - sa)
                px[i + 3] = sa + px[i + 3] * (1 - sa)

    def clear(self, mask):
        px = self.px()
        for y in range(mask.y0, mask.y1):
            for x in range(mask.x0, mask.x1):
                k = mask.rows[y - mask.y0][x - mask.x0] * self.clip_at(x, y)
                if k > 0:
                    i = (y * self.w + x) * 4
                    for c in range(4):
                        px[i + c] *= 1 - k

    def pixel(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            return tuple(self.layers[0]["px"][i:i + 4])
        return (0.0, 0.0, 0.0, 0.0)

    def push_clip(self, mask):
        if self.clips:
            below = self.clips[-1]
            for y in range(mask.y0, mask.y1):
                row = mask.rows[y - mask.y0]
                for x in range(mask.x0, mask.x1):
                    row[x - mask.x0] *= below.at(x, y)
        self.clips.append(mask)

    def pop_clip(self):
        if self.clips:
            self.clips.pop()

    def begin_group(self, alpha, transform):
        self.layers.append({"px": [0.0] * (self.w * self.h * 4), "alpha": alpha,
                            "transform": transform, "clips": self.clips})
        self.clips = []

    def end_group(self):
        layer = self.layers.pop()
        self.clips = layer["clips"]
        m = layer["transform"]
        identity = m == (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
        inv = None if identity else inverse(m)
        if not identity and inv is None:
            return
        src, dst, alpha = layer["px"], self.px(), layer["alpha"]
        for y in range(self.h):
            for x in range(self.w):
                if identity:
                    i = (y * self.w + x) * 4
                else:
                    u = apply(inv, ((x + 0.5) / self.scale, (y + 0.5) / self.scale))
                    sx, sy = int(math.floor(u[0] * self.scale)), int(math.floor(u[1] * self.scale))
                    if not (0 <= sx < self.w and 0 <= sy < self.h):
                        continue
                    i = (sy * self.w + sx) * 4
                if src[i + 3] <= 0:
                    continue
                k = alpha * self.clip_at(x, y)
                j = (y * self.w + x) * 4
                sa = src[i + 3] * k
                for c in range(3):
                    dst[j + c] = src[i + c] * k + dst[j + c] * (1 - sa)
                dst[j + 3] = sa + dst[j + 3] * (1 - sa)

    def rgba_over_white(self):
        out = bytearray(self.w * self.h * 4)
        px = self.layers[0]["px"]
        for i in range(0, len(px), 4):
            a = px[i + 3]
            for c in range(3):
                v = px[i + c] + (1 - a)
                out[i + c] = int(round(max(0.0, min(1.0, v)) * 255))
            out[i + 3] = 255
        return bytes(out)


def write_png(path, w, h, rgba):
    rows = b"".join(b"\0" + rgba[y * w * 4:(y + 1) * w * 4] for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


# ---- Canvas ops (hosting.md, Canvas runs) ----

def canvas_shader(op):
    style_kind, color, g, stops = op["style"]
    alpha = max(0.0, min(1.0, op["global_alpha"]))
    if style_kind == 0 or not stops:
        return premultiplied(color, alpha)
    inv = inverse(op["transform"]) or (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)

    def shade(x, y):
        ux, uy = apply(inv, (x, y))
        if style_kind == 1:
            vx, vy = g[2] - g[0], g[3] - g[1]
            t = ((ux - g[0]) * vx + (uy - g[1]) * vy) / (vx * vx + vy * vy)
        elif style_kind == 2:
            cdx, cdy, dr = g[3] - g[0], g[4] - g[1], g[5] - g[2]
            px, py = ux - g[0], uy - g[1]
            a = cdx * cdx + cdy * cdy - dr * dr
            b = -2 * (px * cdx + py * cdy + g[2] * dr)
            c = px * px + py * py - g[2] * g[2]
            roots = []
            if abs(a) < 1e-12:
                if b:
                    roots = [-c / b]
            elif b * b - 4 * a * c >= 0:
                s = math.sqrt(b * b - 4 * a * c)
                roots = sorted(((-b + s) / (2 * a), (-b - s) / (2 * a)), reverse=True)
            t = next((w for w in roots if g[2] + w * dr >= 0), None)
            if t is None:
                return (0.0, 0.0, 0.0, 0.0)
        else:
            turn = (math.atan2(uy - g[1], ux - g[0]) - g[2]) / (2 * math.pi)
            t = turn - math.floor(turn)
        return tuple(v * alpha for v in stop_color(stops, t))

    return shade


def push_canvas_clips(op, picture):
    if not op["clip"]:
        return 0
    for verbs, points, even_odd in op["clip"]:
        contours = [line for line, _ in flatten(verbs, points) if len(line) >= 2]
        picture.push_clip(polygon_mask(contours, even_odd, picture.w, picture.h))
    return len(op["clip"])


def draw_canvas_ops(ops, picture, canvases, fonts):
    for op in ops:
        kind = op["kind"]
        if op["composite"] != 0:
            continue
        if kind == 6:  # pixels: the data placed as it is
            data, w, h = op["data"], op["data_width"], op["data_height"]
            if data is None or len(data) < w * h * 4:
                continue
            x0, y0 = int(round(op["dx"])), int(round(op["dy"]))
            px = picture.layers[0]["px"]
            for y in range(h):
                for x in range(w):
                    if 0 <= x0 + x < picture.w and 0 <= y0 + y < picture.h:
                        i = ((y0 + y) * picture.w + x0 + x) * 4
                        px[i:i + 4] = premultiplied(data[(y * w + x) * 4:(y * w + x) * 4 + 4])
            continue
        if kind == 0:  # reset
            picture.layers[0]["px"] = [0.0] * (picture.w * picture.h * 4)
            continue
        clips = push_canvas_clips(op, picture)
        lines = flatten(op["verbs"], op["points"])
        if kind == 1:
            contours = [line for line, _ in lines if len(line) >= 2]
            picture.fill(polygon_mask(contours, op["even_odd"], picture.w, picture.h), canvas_shader(op))
        elif kind == 2:
            to_user = inverse(op["transform"])
            if to_user is not None:
                pieces = []
                for line, closed in lines:
                    user = [apply(to_user, p) for p in line]
                    parts = dash_line(user, closed, op["dashes"], op["dash_offset"]) if op["dashes"] else [user]
                    for part in parts:
                        pieces += stroke_pieces(part, closed and not op["dashes"], op["line_width"] / 2,
                                                op["line_cap"], op["line_join"], op["miter_limit"])
                pieces = [[apply(op["transform"], p) for p in piece] for piece in pieces]
                picture.fill(polygon_mask(pieces, False, picture.w, picture.h), canvas_shader(op))
        elif kind == 3:
            contours = [line for line, _ in lines if len(line) >= 2]
            picture.clear(polygon_mask(contours, False, picture.w, picture.h))
        elif kind == 4 and not op["stroke_text"]:
            draw_canvas_text(op, picture, fonts.get(op["font"], 0.0))
        elif kind == 5:
            draw_canvas_image(op, picture, canvases)
        for _ in range(clips):
            picture.pop_clip()


def draw_canvas_text(op, picture, em):
    """One box per character in place of its glyph: the advance of this platform end's fonts
    (1 em, the size of the font's request), the box from the baseline up 0.5 em."""
    text = op["text"].decode("utf-8", "replace")
    if not em > 0:
        return
    boxes, m = [], op["transform"]
    for i, ch in enumerate(text):
        left = op["text_x"] + (op["text_shift"] + em * i) * op["text_scale"]
        if ch in " \u00a0":
            continue
        l, r = left + 0.1 * em * op["text_scale"], left + 0.9 * em * op["text_scale"]
        top, bottom = op["text_y"] - 0.5 * em, op["text_y"]
        boxes.append([apply(m, p) for p in ((l, top), (r, top), (r, bottom), (l, bottom))])
    picture.fill(polygon_mask(boxes, False, picture.w, picture.h), canvas_shader(op))


def draw_canvas_image(op, picture, canvases):
    source = canvases.get(op["source_canvas"]) if op["source_canvas"] else None
    to_user = inverse(op["transform"])
    if source is None or to_user is None:
        return
    dx, dy, dw, dh = op["dx"], op["dy"], op["dw"], op["dh"]
    sx, sy, sw, sh = op["sx"], op["sy"], op["sw"], op["sh"]
    if sw == -1 and sh == -1:
        sx, sy, sw, sh = 0.0, 0.0, float(source.w), float(source.h)
    m, alpha = op["transform"], op["global_alpha"]
    corners = [apply(m, p) for p in ((dx, dy), (dx + dw, dy), (dx + dw, dy + dh), (dx, dy + dh))]

    def shade(x, y):
        u = apply(to_user, (x, y))
        c = source.pixel(int(math.floor(sx + (u[0] - dx) / dw * sw)), int(math.floor(sy + (u[1] - dy) / dh * sh)))
        return tuple(v * alpha for v in c)

    picture.fill(polygon_mask([corners], False, picture.w, picture.h), shade)


# ---- Paint commands (hosting.md, Paint commands) ----

def draw_paint_list(commands, picture, canvases):
    s, w, h = picture.scale, picture.w, picture.h

    def rounded(rect, radii):
        return polygon_mask([rounded_rect_contour(*rect, radii, s)], False, w, h)

    def area(c):
        """What a fill, gradient or image covers: rect, within rect2 rounded when clipped."""
        if not c["flag1"]:
            return rounded(c["rect"], c["radii"])
        mask = rounded(c["rect"], (0.0,) * 8)
        box = rounded(c["rect2"], c["radii"])
        for y in range(mask.y0, mask.y1):
            row = mask.rows[y - mask.y0]
            for x in range(mask.x0, mask.x1):
                row[x - mask.x0] *= box.at(x, y)
        return mask

    open_clips = [0]  # the clips pushed at each group level
    for c in commands:
        kind = c["kind"]
        x, y, rw, rh = c["rect"]
        color = premultiplied(c["color"])
        if kind == 0:
            picture.fill(area(c), color)
        elif kind in (1, 3):
            lw = c["width"] if c["width"] > 0 else 1.0
            if kind == 3:
                outer = tuple(v for _ in range(4) for v in (rw / 2 + lw / 2, rh / 2 + lw / 2))
                inner = tuple(max(v - lw, 0.0) for v in outer)
            else:
                outer = tuple(r + lw / 2 if r > 0 else 0.0 for r in c["radii"])
                inner = tuple(max(r - lw / 2, 0.0) for r in c["radii"])
            contours = [rounded_rect_contour(x - lw / 2, y - lw / 2, rw + lw, rh + lw, outer, s),
                        rounded_rect_contour(x + lw / 2, y + lw / 2, rw - lw, rh - lw, inner, s)]
            picture.fill(polygon_mask([k for k in contours if k], True, w, h), color)
        elif kind == 2:
            picture.fill(rounded(c["rect"], (rw / 2, rh / 2) * 4), color)
        elif kind == 4:
            text = c["text"].decode("utf-8", "replace")
            if text:
                em = rw / len(text)
                boxes = [rounded_rect_contour(x + em * i + em * 0.1, y + rh * 0.15, em * 0.8, rh * 0.65, (0.0,) * 8, s)
                         for i, ch in enumerate(text) if ch != " "]
                picture.fill(polygon_mask([b for b in boxes if b], False, w, h), color)
        elif kind == 5:
            canvas = c["id"] >> 32
            source = canvases.get(canvas) if canvas else None
            if source is not None and rw > 0 and rh > 0:
                def shade(px, py, source=source, x=x, y=y, rw=rw, rh=rh):
                    return source.pixel(int(math.floor((px - x) / rw * source.w)),
                                        int(math.floor((py - y) / rh * source.h)))
                picture.fill(area(c), shade)
            else:  # an image the platform holds: a grey stand-in
                picture.fill(area(c), (0.7, 0.7, 0.7, 1.0))
        elif kind in (6, 7, 8):
            g = [as_f32(p) for p in c["params"][:4]]
            stops = c["stops"]

            def shade(px, py, kind=kind, g=g, stops=stops):
                if kind == 6:
                    dx, dy = g[2] - g[0], g[3] - g[1]
                    l2 = dx * dx + dy * dy
                    t = ((px - g[0]) * dx + (py - g[1]) * dy) / l2 if l2 > 0 else 0.0
                elif kind == 7:
                    u = (px - g[0]) / g[2] if g[2] > 0 else 0.0
                    v = (py - g[1]) / g[3] if g[3] > 0 else 0.0
                    t = math.hypot(u, v)
                else:
                    a = math.degrees(math.atan2(px - g[0], -(py - g[1]))) - g[2]
                    t = (a % 360.0) / 360.0
                return stop_color(stops, t)
            picture.fill(area(c), shade)
        elif kind == 9:
            if c["path"] is not None:
                p = c["path"]
                contours = [[(a * s, b * s) for a, b in line] for line, _ in flatten(p["verbs"], p["coords"])
                            if len(line) >= 2]
                picture.push_clip(polygon_mask(contours, p["even_odd"], w, h))
            else:
                picture.push_clip(rounded(c["rect"], c["radii"]))
            open_clips[-1] += 1
        elif kind == 10:
            if open_clips[-1] > 0:
                picture.pop_clip()
                open_clips[-1] -= 1
        elif kind == 11 and c["path"] is not None:
            draw_path(c["path"], picture)
        elif kind in (12, 15):
            alpha = (0.0 if c["flag2"] else max(0.0, min(1.0, c["alpha"]))) if kind == 12 else 1.0
            picture.begin_group(alpha, c["transform"] if kind == 12 else (1.0, 0.0, 0.0, 1.0, 0.0, 0.0))
            open_clips.append(0)
        elif kind in (13, 16):
            if len(open_clips) > 1:
                picture.end_group()
                open_clips.pop()
        elif kind == 14 and not c["flag3"]:
            draw_box_shadow(c, picture)
    while len(open_clips) > 1:
        picture.end_group()
        open_clips.pop()


def draw_path(p, picture):
    s, w, h = picture.scale, picture.w, picture.h
    lines = flatten(p["verbs"], p["coords"])
    if p["filled"]:
        contours = [[(a * s, b * s) for a, b in line] for line, _ in lines if len(line) >= 2]
        opacity = as_f32(p["fill_words"][0])
        picture.fill(polygon_mask(contours, p["even_odd"], w, h), premultiplied(p["fill_color"], opacity))
    if p["stroked"] and p["stroke_width"] > 0:
        pieces = []
        for line, closed in lines:
            parts = dash_line(line, closed, p["dashes"], p["dash_offset"]) if p["dashes"] else [line]
            for part in parts:
                pieces += stroke_pieces(part, closed and not p["dashes"], p["stroke_width"] / 2,
                                        p["line_cap"], p["line_join"], p["miter_limit"])
        pieces = [[(a * s, b * s) for a, b in piece] for piece in pieces]
        picture.fill(polygon_mask(pieces, False, w, h), premultiplied(p["stroke_color"], p["stroke_opacity"]))


def draw_box_shadow(c, picture):
    x, y, rw, rh = c["rect"]
    ox, oy, blur, spread = (as_f32(p) for p in c["params"][4:8])
    s = picture.scale
    grown = tuple(r + spread if r > 0 else 0.0 for r in c["radii"])
    mask = polygon_mask([rounded_rect_contour(x + ox - spread, y + oy - spread, rw + 2 * spread, rh + 2 * spread,
                                              grown, s)], False, picture.w, picture.h)
    sigma = blur / 2 * s
    if sigma > 0:
        mask = blurred(mask, sigma, picture.w, picture.h)
    box = polygon_mask([rounded_rect_contour(x, y, rw, rh, c["radii"], s)], False, picture.w, picture.h)
    for yy in range(mask.y0, mask.y1):
        row = mask.rows[yy - mask.y0]
        for xx in range(mask.x0, mask.x1):
            row[xx - mask.x0] *= 1 - box.at(xx, yy)
    picture.fill(mask, premultiplied(c["color"]))


def blurred(mask, sigma, w, h):
    """A Gaussian blur as three box blurs of the same reach."""
    r = max(1, int(round(sigma)))
    out = Mask(max(0, mask.x0 - 3 * r), max(0, mask.y0 - 3 * r), min(w, mask.x1 + 3 * r), min(h, mask.y1 + 3 * r))
    cw, ch = out.x1 - out.x0, out.y1 - out.y0
    grid = [[mask.at(out.x0 + i, out.y0 + j) for i in range(cw)] for j in range(ch)]

    def box1d(values):
        n, acc, res = len(values), 0.0, [0.0] * len(values)
        prefix = [0.0]
        for v in values:
            acc += v
            prefix.append(acc)
        for i in range(n):
            res[i] = (prefix[min(n, i + r + 1)] - prefix[max(0, i - r)]) / (2 * r + 1)
        return res

    for _ in range(3):
        grid = [box1d(row) for row in grid]
        columns = [box1d([grid[j][i] for j in range(ch)]) for i in range(cw)]
        grid = [[columns[i][j] for i in range(cw)] for j in range(ch)]
    out.rows = grid
    return out
