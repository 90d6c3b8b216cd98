a % b;
