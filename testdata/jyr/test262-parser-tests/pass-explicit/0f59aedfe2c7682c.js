({null: 1});
