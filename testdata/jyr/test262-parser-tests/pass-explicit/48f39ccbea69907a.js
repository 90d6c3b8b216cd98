arguments++;
