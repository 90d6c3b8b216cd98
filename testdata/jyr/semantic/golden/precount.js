#!/usr/bin/env node
'use strict';
'second';
var a; var a;
x = x + 1;
{}
switch (x) {}
`t${a}u${x}v`;
[a, , x] = c;
