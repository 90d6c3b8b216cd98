(class extends a {
  constructor() {
    super();
  }
});
