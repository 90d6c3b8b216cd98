a.true;
