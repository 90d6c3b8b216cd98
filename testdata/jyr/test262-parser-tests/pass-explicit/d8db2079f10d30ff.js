while (true) a();
