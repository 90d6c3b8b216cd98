(class extends a {});
