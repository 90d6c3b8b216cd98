delete a;
