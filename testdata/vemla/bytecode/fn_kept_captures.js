// vemla-compile: --no-completion-values
function outer(xs) {
  const k = 2;
  let assigned = 1;
  assigned = 3;
  return () => { let t = 0; for (let i = 0; i < xs.length; i++) t += k * assigned; return t; };
}
