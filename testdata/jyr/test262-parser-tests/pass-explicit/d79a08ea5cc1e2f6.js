const eval = (1), arguments = (2);
