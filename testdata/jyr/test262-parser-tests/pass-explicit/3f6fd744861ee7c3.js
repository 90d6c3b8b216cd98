arguments--;
