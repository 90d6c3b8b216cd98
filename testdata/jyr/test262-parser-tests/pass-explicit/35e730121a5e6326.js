for (;;) if (a()) b(); else break;
