a`hello ${b}`;
