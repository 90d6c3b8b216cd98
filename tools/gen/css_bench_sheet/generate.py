#!/usr/bin/env python3
"""Writes testdata/css/bench/framework.css: a deterministic style sheet shaped like a UI
framework's (utility classes, components with states, media queries, custom properties,
gradients, transforms, comments), about 1 MB, for the CSS tokenizer and parser benchmark.

    python3 tools/gen/css_bench_sheet/generate.py
"""
import os
import random

rng = random.Random(20261216)
here = os.path.dirname(os.path.abspath(__file__))
out_path = os.path.join(here, "../../../testdata/css/bench/framework.css")

COLORS = ["#0d6efd", "#6610f2", "#6f42c1", "#d63384", "#dc3545", "#fd7e14", "#ffc107",
          "#198754", "#20c997", "#0dcaf0", "#adb5bd", "#212529", "rgba(0, 0, 0, .125)",
          "rgb(13 110 253 / 25%)", "hsl(210 11% 15%)", "var(--bs-body-color)", "transparent",
          "currentcolor", "white", "rebeccapurple"]
UNITS = ["px", "rem", "em", "%", "vw", "vh"]
PROPS = ["margin", "padding", "width", "height", "top", "left", "gap", "font-size",
         "line-height", "border-radius", "max-width", "min-height", "letter-spacing"]
NAMES = ["btn", "card", "nav", "navbar", "modal", "dropdown", "alert", "badge", "list-group",
         "form-control", "form-check", "input-group", "table", "toast", "tooltip", "popover",
         "carousel", "accordion", "breadcrumb", "pagination", "progress", "spinner", "offcanvas"]
STATES = [":hover", ":focus", ":active", ":disabled", ":focus-visible", ":not(:disabled)",
          ":first-child", ":last-child", ":nth-child(2n+1)", "::before", "::after",
          ".active", ".show", "[aria-expanded=\"true\"]", ":is(.a, .b)"]
BREAKS = ["576px", "768px", "992px", "1200px", "1400px"]


def length():
    u = rng.choice(UNITS)
    v = rng.choice([0, .25, .5, .75, 1, 1.25, 1.5, 2, 3, 4, 8, 12, 16, 24, 32, 48, 100])
    return "0" if v == 0 else f"{v}{u}"


def value(prop):
    r = rng.random()
    if r < .15:
        return f"calc({length()} + {length()})"
    if r < .2:
        return f"clamp({length()}, {rng.randint(1, 9)}vw, {length()})"
    if r < .3:
        return f"var(--bs-{prop}, {length()})"
    return " ".join(length() for _ in range(rng.choice([1, 1, 2, 4])))


def declarations(n):
    out = []
    for _ in range(n):
        r = rng.random()
        if r < .25:
            out.append(f"color: {rng.choice(COLORS)}")
        elif r < .35:
            out.append(f"background-color: {rng.choice(COLORS)}")
        elif r < .4:
            out.append("background-image: linear-gradient(180deg, rgba(255, 255, 255, .15), "
                       "rgba(255, 255, 255, 0))")
        elif r < .45:
            out.append(f"transform: translate({length()}, {length()}) rotate({rng.randint(0, 360)}deg)")
        elif r < .5:
            out.append(f"box-shadow: 0 .5rem 1rem rgba(0, 0, 0, .15), inset 0 1px 0 {rng.choice(COLORS)}")
        elif r < .55:
            out.append(f"transition: color .15s ease-in-out, background-color .15s ease-in-out")
        elif r < .6:
            out.append(f"--bs-{rng.choice(NAMES)}-{rng.choice(PROPS)}: {value('x')}")
        elif r < .65:
            out.append(f"font-family: system-ui, -apple-system, \"Segoe UI\", Roboto, sans-serif")
        elif r < .7:
            out.append(f"display: {rng.choice(['flex', 'grid', 'block', 'inline-block', 'none'])}")
        else:
            p = rng.choice(PROPS)
            out.append(f"{p}: {value(p)}")
        if rng.random() < .03:
            out[-1] += " !important"
    return out


def selector():
    name = rng.choice(NAMES)
    parts = [f".{name}"]
    if rng.random() < .5:
        parts[0] += f"-{rng.choice(['primary', 'secondary', 'sm', 'lg', 'header', 'body', 'item', 'link'])}"
    if rng.random() < .6:
        parts[0] += rng.choice(STATES)
    if rng.random() < .4:
        parts.insert(0, rng.choice([f".{rng.choice(NAMES)}", "body", "ul > li", "[data-bs-theme=dark]"]))
        parts[0] += rng.choice([" ", " > ", " + ", " ~ "])
    return "".join(parts)


def rule(indent=""):
    sels = ",\n".join(indent + selector() for _ in range(rng.choice([1, 1, 1, 2, 3])))
    body = "".join(f"{indent}  {d};\n" for d in declarations(rng.randint(1, 8)))
    return f"{sels} {{\n{body}{indent}}}\n"


chunks = ["@charset \"UTF-8\";\n/*!\n * A generated framework-sized sheet for benchmarks.\n */\n",
          ":root {\n" + "".join(f"  --bs-{n}: {rng.choice(COLORS)};\n" for n in NAMES) + "}\n"]
size = sum(len(c) for c in chunks)
while size < 1_000_000:
    r = rng.random()
    if r < .1:
        bp = rng.choice(BREAKS)
        inner = "".join(rule("  ") for _ in range(rng.randint(1, 6)))
        c = f"@media (min-width: {bp}) {{\n{inner}}}\n"
    elif r < .12:
        c = f"/* {rng.choice(NAMES)} */\n"
    elif r < .13:
        c = (f"@keyframes {rng.choice(NAMES)}-anim {{\n  0% {{ opacity: 0; }}\n"
             f"  100% {{ opacity: 1; transform: scale(1.05); }}\n}}\n")
    elif r < .14:
        c = f"@supports (display: grid) {{\n{rule('  ')}}}\n"
    else:
        c = rule()
    chunks.append(c)
    size += len(c)

with open(out_path, "w") as f:
    f.write("".join(chunks))
print(f"wrote {size} bytes")
