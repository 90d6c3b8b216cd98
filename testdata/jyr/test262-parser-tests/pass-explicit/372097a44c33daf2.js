eval => (1);
