(let[a]);
