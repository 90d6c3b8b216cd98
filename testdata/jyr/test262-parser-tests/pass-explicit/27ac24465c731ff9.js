var a = (/[x-z]/i);
