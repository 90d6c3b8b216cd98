var a = (/[a-z]/i);
