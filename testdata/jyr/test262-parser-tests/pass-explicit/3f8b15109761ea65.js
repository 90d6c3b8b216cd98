var a = (/[a-z]/u);
