switch (v) { case a: f(); break; default: g(); }
