L: for (var i = 0; i < n; i++) { while (c) { if (d) continue L; break L; } }
