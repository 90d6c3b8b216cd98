for (let a;;) ;
let a;
