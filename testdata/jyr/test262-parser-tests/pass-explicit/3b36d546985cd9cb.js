'Hello\
world';
