function f() {
  { { var a; } }
  { var a; let b; }
  for (var i = 0; ; ) { var i; }
  a; i;
}
{ var top; }
{ let shadow; } var shadow;
