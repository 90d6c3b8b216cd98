try { print(z); } catch (e) { print(e instanceof ReferenceError); } let z = 5; print(z);
