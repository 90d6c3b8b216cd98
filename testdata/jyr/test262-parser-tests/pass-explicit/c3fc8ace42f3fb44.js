a.if;
