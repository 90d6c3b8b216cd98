let++;
