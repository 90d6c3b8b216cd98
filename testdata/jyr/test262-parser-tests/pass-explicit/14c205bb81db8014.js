price_9̶9̶_89;
