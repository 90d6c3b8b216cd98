(a % b) * c;
