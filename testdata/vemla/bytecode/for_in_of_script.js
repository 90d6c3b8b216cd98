for (k in {a: 1}) k;
L: for (const x of xs) { while (c) { break L; } }
