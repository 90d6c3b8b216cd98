for (const a in b) ;
