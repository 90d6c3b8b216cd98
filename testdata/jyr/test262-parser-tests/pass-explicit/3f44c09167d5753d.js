let ℮;
