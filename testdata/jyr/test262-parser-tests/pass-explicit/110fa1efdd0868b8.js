'Hello\
world';
