/[a-z]/gimuy;
