yield => (1);
