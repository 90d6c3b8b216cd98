eval++;
