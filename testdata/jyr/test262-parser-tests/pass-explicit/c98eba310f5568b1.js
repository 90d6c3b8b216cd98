for (;;) if (a()) break;
