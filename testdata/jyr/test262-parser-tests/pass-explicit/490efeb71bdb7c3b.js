true;
false;
