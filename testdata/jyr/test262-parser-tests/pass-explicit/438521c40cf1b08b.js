a => (yield * (1));
