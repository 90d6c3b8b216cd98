// Records node's output of one differential script: node gen_script_expected.js scripts/X.js >
// scripts/X.expected. The script runs with vm.runInThisContext, print writes the String of each
// argument, and $262.evalScript runs a later script in the same global scope.
const vm = require("vm");
const fs = require("fs");
globalThis.print = (...a) => console.log(a.map(String).join(" "));
globalThis.$262 = { evalScript: (src) => vm.runInThisContext(src) };
vm.runInThisContext(fs.readFileSync(process.argv[2], "utf8"));
