function x(...{a}) {}
