do ; while (true);
