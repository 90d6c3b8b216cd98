// vemla-compile: --no-completion-values
try { a(); } catch (e) { b(e); }
try { a(); } catch ({ message }) { m(message); }
L: for (;;) { try { break L; } finally { g(); } }
while (c) { try { continue; } catch (e) { f(); } finally { g(); } }
