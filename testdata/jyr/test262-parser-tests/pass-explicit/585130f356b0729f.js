let [a] = (1);
