const [a] = ([]);
