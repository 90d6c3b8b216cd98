do continue; while (true);
