let [a] = ([]);
