#!/usr/bin/env python3
"""Writes testdata/jyr/classes-generators-destructuring.js: about 1 MB of classes with private
names, fields, accessors and static blocks, generators and async functions, destructuring
parameters, declarations and assignments, laid out the way library source is written (two-space
indentation inside a function called once, one statement a line, a doc comment on every class,
method and function, no more comment than lodash holds), for the function-compiling benchmark,
which sets its rate beside lodash's.

    python3 tools/gen/compile_classes/generate.py
"""
import os
import random

rng = random.Random(20261219)
here = os.path.dirname(os.path.abspath(__file__))
out_path = os.path.join(here, "../../../testdata/jyr/classes-generators-destructuring.js")
TARGET_BYTES = 1 << 20

NOUNS = ["Record", "Widget", "Session", "Channel", "Ledger", "Parcel", "Cursor", "Bucket",
         "Router", "Schema", "Ticket", "Sensor", "Tenant", "Marker", "Vessel", "Folder"]
THINGS = ["entries", "items", "values", "records", "chunks", "frames", "pairs", "rows"]
VERBS = ["Computes", "Resolves", "Collects", "Tracks", "Derives", "Prepares", "Measures"]


def doc(indent, lines, tags):
    """A JSDoc block at `indent` spaces: a summary, a blank line and `@` tags."""
    pad = " " * indent
    out = [pad + "/**"]
    out += [pad + " * " + line for line in lines]
    if tags:
        out.append(pad + " *")
        out += [pad + " * " + tag for tag in tags]
    out.append(pad + " */")
    return "\n".join(out) + "\n"


def unit(i):
    noun = NOUNS[i % len(NOUNS)]
    thing = rng.choice(THINGS)
    verb = rng.choice(VERBS)
    name = f"{noun}{i}"
    low = noun.lower()
    s = []
    s.append(doc(0, [f"A `{noun}` that keeps its state in private fields and hands out its",
                     f"{thing} through a generator and an async loader."],
                 ["@class", "@extends Base"]))
    s.append(f"class {name} extends Base {{\n")
    s.append(doc(2, ["The counter the accessors read and write."], []))
    s.append("  #count = 1;\n\n")
    s.append(doc(2, [f"The sequence number this class was made with."], []))
    s.append(f"  static #sequence = {i};\n\n")
    s.append(doc(2, ["Reads the private counter."], ["@returns {number} Returns the counter."]))
    s.append("  readCount = () => this.#count;\n\n")
    s.append(f"  [fieldKey{i}()] = 2;\n\n")
    s.append(doc(2, [f"Creates a `{noun}` from its options and a pair of offsets."],
                 ["@param {Object} options The options to read `width` and `height` from.",
                  "@param {Array} [offsets=[]] The first and third offsets."]))
    s.append("  constructor({ width, height = 1, ...rest }, [first, , third] = []) {\n"
             "    super(width, height);\n"
             "    this.rest = rest;\n"
             "    this.offset = first + third;\n"
             "  }\n\n")
    s.append(doc(2, ["The private counter."], ["@returns {number} Returns the counter."]))
    s.append("  get #value() {\n    return this.#count;\n  }\n\n")
    s.append(doc(2, ["Sets the private counter."], ["@param {number} value The new value."]))
    s.append("  set #value(value) {\n    this.#count = value;\n  }\n\n")
    s.append(doc(2, [f"Yields the first `limit` {thing}, each as an index and the counter."],
                 ["@param {number} limit The number of entries to yield.",
                  "@returns {Generator} Returns the iterator."]))
    s.append("  *items(limit) {\n"
             "    for (let index = 0; index < limit; index++) {\n"
             "      yield [index, this.#value];\n"
             "    }\n"
             "  }\n\n")
    s.append(doc(2, [f"Fetches every option of `{low}` from `url`, retrying as asked."],
                 ["@async", "@param {Object} request The `url` and its options.",
                  "@returns {Promise} Resolves when every option is fetched."]))
    s.append("  async load({ url, options: { retries = 3 } = {} }) {\n"
             "    for (const [key, value] of Object.entries(options)) {\n"
             "      await fetch(url, key, value);\n"
             "    }\n"
             "  }\n\n")
    s.append(doc(2, ["Sets up the shared lookup cache."], []))
    s.append("  static {\n"
             "    let cache = new Map();\n"
             f"    {name}.lookup = (key) => cache.get(key);\n"
             "  }\n"
             "}\n\n")
    s.append(doc(0, [f"{verb} the values of `tree` depth first, swapping its branches",
                     "as it goes."],
                 ["@param {Object} tree The tree to walk.",
                  "@param {Array} [children=tree.children] The children to start from.",
                  "@returns {Generator} Returns the iterator."]))
    s.append(f"function* walkBranches{i}(tree, [head, ...tail] = tree.children) {{\n"
             "  const { left, right: { value = 0 } = {} } = tree;\n"
             f"  yield* walkBranches{i}(left);\n"
             "  [tree.first, tree.second] = [tree.second, tree.first];\n"
             "  ({ first: tree.head, ...tree.others } = tree);\n"
             "  return value;\n"
             "}\n\n")
    s.append(doc(0, ["Adds the first two arguments once the first settles."],
                 ["@async", "@param {...*} args The values to add.",
                  "@returns {Promise} Resolves to the sum."]))
    s.append(f"async function addSettled{i}(...args) {{\n"
             "  let [first = 0, second] = args;\n"
             "  return await first + second;\n"
             "}\n\n")
    return "".join(s)


def main():
    parts = [doc(0, ["Classes, generators and destructuring written as library source is, for",
                     "the function-compiling benchmark. Generated by",
                     "tools/gen/compile_classes/generate.py; do not edit."], [])]
    size = len(parts[0])
    i = 0
    while size < TARGET_BYTES:
        u = unit(i)
        parts.append(u)
        size += len(u)
        i += 1
    # Like lodash, the declarations sit inside a function called once, indented one level.
    body = "".join(parts[1:]).rstrip("\n").split("\n")
    body = "\n".join(("  " + line) if line else "" for line in body)
    with open(out_path, "w", newline="\n") as f:
        f.write(parts[0] + ";(function() {\n\n" + body + "\n}.call(this));\n")


main()
