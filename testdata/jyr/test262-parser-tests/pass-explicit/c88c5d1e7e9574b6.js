var a = (/[a-c]/i);
