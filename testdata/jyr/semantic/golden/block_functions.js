{ function hoisted() {} }
hoisted();
{ function cancelled() {} }
let cancelled;
{ let shadow; { function shadow() {} } }
if (c) function inIf() {}
{ async function notHoisted() {} }
