let x = 1; const y = 2; print(x + y); { let x = 10; print(x); } print(x);
