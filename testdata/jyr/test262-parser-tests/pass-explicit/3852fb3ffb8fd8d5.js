if (true) a(); else ;
