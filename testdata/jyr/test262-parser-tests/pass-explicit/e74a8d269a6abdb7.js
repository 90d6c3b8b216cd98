var private, protected, public;
