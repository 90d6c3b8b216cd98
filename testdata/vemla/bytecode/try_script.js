try { } catch { }
try { 1; } finally { 2; }
