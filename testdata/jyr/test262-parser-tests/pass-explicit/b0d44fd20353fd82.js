for (let yield in 1) ;
