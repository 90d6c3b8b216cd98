a => b;
(a, b) => c;
() => b;
a => (b => c);
a => (b => c);
() => ((b, c) => d);
a => {
  return b;
};
a => ("e");
