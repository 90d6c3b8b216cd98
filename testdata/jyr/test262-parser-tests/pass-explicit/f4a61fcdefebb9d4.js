var private, protected, public, static;
