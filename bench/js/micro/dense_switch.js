// A dense switch over integers.
var t = 0;
for (var i = 0; i < 1000000; i++) {
  switch (i % 8) {
    case 0: t += 1; break; case 1: t += 2; break; case 2: t += 3; break; case 3: t += 4; break;
    case 4: t -= 1; break; case 5: t -= 2; break; case 6: t ^= 5; break; default: t = t | 0;
  }
}
t;
