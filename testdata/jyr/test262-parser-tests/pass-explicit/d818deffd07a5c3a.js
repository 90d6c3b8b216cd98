for (var a in b) continue;
