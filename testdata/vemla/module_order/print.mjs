// Gives node's module runs the print of vemla-run (gen_module_order.mjs preloads it).
globalThis.print = (...args) => { process.stdout.write(args.map(String).join(' ') + '\n'); };
