var a = (/[a-z]/y);
