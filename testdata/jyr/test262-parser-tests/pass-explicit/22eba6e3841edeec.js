switch (a) {}
