switch (v) { case 0: f(); break; case 3: g(); case 255: h(); default: k(); }
