do continue; while (1);
