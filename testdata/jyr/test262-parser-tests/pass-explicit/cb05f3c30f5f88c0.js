new a(...b, ...c);
