do /x/; while (false);
