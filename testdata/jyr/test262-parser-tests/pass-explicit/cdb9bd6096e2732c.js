++arguments;
