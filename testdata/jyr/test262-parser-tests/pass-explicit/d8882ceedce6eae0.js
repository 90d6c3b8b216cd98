c: for (var a in b) continue c;
