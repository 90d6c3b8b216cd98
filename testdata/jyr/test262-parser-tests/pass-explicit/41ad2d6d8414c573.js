var [a] = ([]);
