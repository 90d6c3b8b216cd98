(class a {});
