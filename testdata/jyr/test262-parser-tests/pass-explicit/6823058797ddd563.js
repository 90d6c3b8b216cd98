/[a-z]/gim;
