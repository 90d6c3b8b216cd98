let [a] = (b);
