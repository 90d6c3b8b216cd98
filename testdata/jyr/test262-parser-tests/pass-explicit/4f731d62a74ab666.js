(let[a] = b);
