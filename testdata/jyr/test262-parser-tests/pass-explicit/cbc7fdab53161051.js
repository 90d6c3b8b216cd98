debugger;
if (a) debugger;
