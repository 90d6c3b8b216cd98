((a.b).c).d;
