({yield} = (1));
