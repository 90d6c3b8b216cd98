while (true) continue;
