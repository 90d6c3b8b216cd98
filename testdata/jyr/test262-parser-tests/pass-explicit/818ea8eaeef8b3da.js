(let[let]);
