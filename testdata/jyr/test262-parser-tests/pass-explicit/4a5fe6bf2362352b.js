(class a extends a {});
