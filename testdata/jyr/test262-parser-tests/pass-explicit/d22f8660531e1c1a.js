var static;
