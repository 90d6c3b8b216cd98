a = (false);
