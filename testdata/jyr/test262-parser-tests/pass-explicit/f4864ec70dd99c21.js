a.false;
