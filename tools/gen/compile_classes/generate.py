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
    since = f"@since {1 + i % 4}.{i % 10}.0"
    s = []
    s.append(doc(0, [f"A `{noun}` that keeps its state in private fields and hands out its",
                     f"{thing} through a generator and an async loader."],
                 ["@class", since, "@category Model", "@extends BaseModel"]))
    s.append(f"class {name} extends BaseModel {{\n")
    s.append(doc(2, ["The counter the accessors read and write."], []))
    s.append("  #counter = 1;\n\n")
    s.append(doc(2, [f"The sequence number this class was made with."], []))
    s.append(f"  static #sequenceNumber = {i};\n\n")
    s.append(doc(2, ["Reads the private counter."], ["@returns {number} Returns the counter."]))
    s.append("  readCounter = () => this.#counter;\n\n")
    s.append(doc(2, ["A field named when the class is defined."], []))
    s.append(f"  [computedFieldKey{i}()] = 2;\n\n")
    s.append(doc(2, [f"Creates a `{noun}` from its options and a pair of offsets."],
                 ["@param {Object} options The options to read `width` and `height` from.",
                  "@param {Array} [offsets=[]] The first and third offsets."]))
    s.append("  constructor({ width, height = 1, ...remaining }, [firstOffset, , thirdOffset] = []) {\n"
             "    super(width, height);\n"
             "    this.remaining = remaining;\n"
             "    this.offset = firstOffset + thirdOffset;\n"
             "  }\n\n")
    s.append(doc(2, ["The private counter."], ["@returns {number} Returns the counter."]))
    s.append("  get #currentValue() {\n    return this.#counter;\n  }\n\n")
    s.append(doc(2, ["Sets the private counter."], ["@param {number} newValue The new value."]))
    s.append("  set #currentValue(newValue) {\n    this.#counter = newValue;\n  }\n\n")
    s.append(doc(2, [f"Yields the first `limit` {thing}, each as an index and the counter."],
                 [since, "@param {number} limit The number of entries to yield.",
                  "@returns {Generator} Returns the iterator."]))
    s.append("  *entries(limit) {\n"
             "    for (let index = 0; index < limit; index++) {\n"
             "      yield [index, this.#currentValue];\n"
             "    }\n"
             "  }\n\n")
    s.append(doc(2, [f"Fetches every option of `{low}` from `endpoint`, retrying as asked."],
                 ["@async", since, "@param {Object} request The `endpoint` and its options.",
                  "@returns {Promise} Resolves when every option is fetched."]))
    s.append("  async loadOptions({ endpoint, options: { retryCount = 3 } = {} }) {\n"
             "    for (const [optionName, optionValue] of Object.entries(options)) {\n"
             "      await fetchResource(endpoint, optionName, optionValue);\n"
             "    }\n"
             "  }\n\n")
    s.append(doc(2, ["Sets up the shared lookup cache."], []))
    s.append("  static {\n"
             "    let lookupCache = new Map();\n"
             f"    {name}.lookupEntry = (entryKey) => lookupCache.get(entryKey);\n"
             "  }\n"
             "}\n\n")
    s.append(doc(0, [f"{verb} the values of `treeNode` depth first, swapping its branches",
                     "as it goes."],
                 [since, "@category Tree", "@param {Object} treeNode The tree to walk.",
                  "@param {Array} [children=treeNode.children] The children to start from.",
                  "@returns {Generator} Returns the iterator."]))
    s.append(f"function* walkBranches{i}(treeNode, [firstChild, ...otherChildren] = treeNode.children) {{\n"
             "  const { leftBranch, rightBranch: { nodeValue = 0 } = {} } = treeNode;\n"
             f"  yield* walkBranches{i}(leftBranch);\n"
             "  [treeNode.primary, treeNode.secondary] = [treeNode.secondary, treeNode.primary];\n"
             "  ({ primary: treeNode.leading, ...treeNode.remainder } = treeNode);\n"
             "  return nodeValue;\n"
             "}\n\n")
    s.append(doc(0, ["Adds the first two arguments once the first settles."],
                 ["@async", since, "@category Math", "@param {...*} operands The values to add.",
                  "@returns {Promise} Resolves to the sum."]))
    s.append(f"async function addSettled{i}(...operands) {{\n"
             "  let [augend = 0, addend] = operands;\n"
             "  return await augend + addend;\n"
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
